# Build helpers shared by every folder: warnings, third-party imports, one static
# library per source folder and one test executable per test file.

# DWARF debug information so that Wine's DbgHelp can name frames in stack walks (a
# checkout short of disk may build without it); static linking so every .exe stands alone.
option(ZELT_DEBUG_INFO "Build with DWARF debug information" ON)
if(ZELT_DEBUG_INFO)
	add_compile_options(-g)
endif()
add_link_options(-static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

function(zelt_warnings target)
	target_compile_options(${target} PRIVATE -Wall -Wextra
		# The fixed record layouts of the game and its files compare signed lengths
		# read from data with sizes; each such comparison is checked by hand.
		$<$<COMPILE_LANGUAGE:CXX>:-Wno-sign-compare>)
	if(ZELT_WERROR)
		target_compile_options(${target} PRIVATE -Werror)
	endif()
	# Optimised builds (a checkout short of disk): g++ 12 reports overlaps that cannot happen
	# inside std::string's insert and operator+ once they are inlined (its bug 105329).
	if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
		target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
	endif()
endfunction()

# --- third-party libraries (built by tools/setup.sh) ---------------------------
set(ZELT_SYSROOT /usr/i686-w64-mingw32)
foreach(lib IN ITEMS jpeg png minizip)
	if(lib STREQUAL jpeg)
		set(dir "${ZELT_THIRDPARTY}/libjpeg-turbo-2.1.5")
	elseif(lib STREQUAL png)
		set(dir "${ZELT_THIRDPARTY}/libpng-1.6.39")
	else()
		set(dir "${ZELT_THIRDPARTY}/minizip-1.2.13")
	endif()
	add_library(tp_${lib} STATIC IMPORTED GLOBAL)
	set_target_properties(tp_${lib} PROPERTIES
		IMPORTED_LOCATION "${dir}/lib/lib${lib}.a"
		INTERFACE_INCLUDE_DIRECTORIES "${dir}/include")
endforeach()
add_library(tp_zlib STATIC IMPORTED GLOBAL)
set_target_properties(tp_zlib PROPERTIES IMPORTED_LOCATION "${ZELT_SYSROOT}/lib/libz.a")
set_property(TARGET tp_png APPEND PROPERTY INTERFACE_LINK_LIBRARIES tp_zlib)
set_property(TARGET tp_minizip APPEND PROPERTY INTERFACE_LINK_LIBRARIES tp_zlib)

# zelt_library(<name> <folder> [FOLDERS more...] [DEPS libs...]): a static library of
# every .cpp in the folders (not their subfolders). A library without sources yet is an
# interface library so that dependents can name it already.
function(zelt_library name folder)
	cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
	set(srcs)
	foreach(dir IN ITEMS "${folder}" ${ARG_FOLDERS})
		file(GLOB dir_srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
		list(APPEND srcs ${dir_srcs})
	endforeach()
	if(srcs)
		add_library(${name} STATIC ${srcs})
		target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/Source")
		target_link_libraries(${name} PUBLIC ${ARG_DEPS})
		zelt_warnings(${name})
	else()
		add_library(${name} INTERFACE)
		target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/Source")
		target_link_libraries(${name} INTERFACE ${ARG_DEPS})
	endif()
endfunction()

# zelt_tests(<folder> LIBS libs... [SUPPORT files...] [SERIAL]): one test executable per
# *_test.cpp in the folder, run through Wine by ctest. Files named *_support.cpp are shared
# helpers linked into each test of the folder, with the SUPPORT files of a parent folder.
# SERIAL runs them one at a time (fixed ports).
function(zelt_tests folder)
	cmake_parse_arguments(ARG "SERIAL" "" "LIBS;SUPPORT" ${ARGN})
	file(GLOB tests CONFIGURE_DEPENDS "${folder}/*_test.cpp")
	file(GLOB support CONFIGURE_DEPENDS "${folder}/*_support.cpp")
	list(APPEND support ${ARG_SUPPORT})
	file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${folder}")
	string(REPLACE "/" "_" prefix "${rel}")
	foreach(test IN LISTS tests)
		get_filename_component(base "${test}" NAME_WE)
		set(target "${prefix}_${base}")
		add_executable(${target} "${test}" ${support})
		target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/Source" "${CMAKE_SOURCE_DIR}/tests")
		target_link_libraries(${target} PRIVATE ${ARG_LIBS} gmock gtest_main)
		target_compile_definitions(${target} PRIVATE ZELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
		zelt_warnings(${target})
		add_test(NAME ${target} COMMAND ${target})
		# A test program that crashes under Wine can still end with exit code 0 (after
		# child processes of its own have run, Wine's fault handling returns what they
		# left), so a run passes only when GoogleTest printed its closing summary and
		# reported no failure; the exit code alone is not trusted.
		set_tests_properties(${target} PROPERTIES TIMEOUT 300
			PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ tests?\\."
			FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
		if(ARG_SERIAL)
			set_tests_properties(${target} PROPERTIES RUN_SERIAL TRUE)
		endif()
	endforeach()
endfunction()
