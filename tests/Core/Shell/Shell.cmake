# The shell tests: helper programs run as children; they and the shell tests link the whole
# client group.
foreach(helper IN ITEMS ShellLauncherStub ShellCrashProbe)
	add_executable(${helper} "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/Helpers/${helper}.cpp")
	target_link_libraries(${helper} PRIVATE client)
	zelt_warnings(${helper})
endforeach()
file(GLOB shell_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/Shell*_test.cpp")
foreach(test IN LISTS shell_tests)
	get_filename_component(base "${test}" NAME_WE)
	set(target "Core_Shell_${base}")
	target_link_libraries(${target} PRIVATE client)
	add_dependencies(${target} Zelt ShellLauncherStub ShellCrashProbe)
	target_compile_definitions(${target} PRIVATE
		ZELT_EXE_PATH="$<TARGET_FILE:Zelt>"
		LAUNCHER_STUB_PATH="$<TARGET_FILE:ShellLauncherStub>"
		CRASH_PROBE_PATH="$<TARGET_FILE:ShellCrashProbe>")
	# They share the single-instance mutex and the one display: one at a time.
	set_tests_properties(${target} PROPERTIES RUN_SERIAL TRUE)
endforeach()
# The dialog test shows the real dialogs from the client's resource script.
if(TARGET Core_Shell_ShellDialog_test)
	target_sources(Core_Shell_ShellDialog_test PRIVATE "${CMAKE_SOURCE_DIR}/Source/Core/Shell/Zelt.rc")
	target_include_directories(Core_Shell_ShellDialog_test PRIVATE "${CMAKE_SOURCE_DIR}/Source/Core/Shell")
endif()
# The login road test reads back the client's screenshots.
if(TARGET Core_Shell_ShellLoginRoad_test)
	target_sources(Core_Shell_ShellLoginRoad_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
# The demo map option's test reads back the client's screenshot too.
if(TARGET Core_Shell_ShellDemoMap_test)
	target_sources(Core_Shell_ShellDemoMap_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
if(TARGET Core_Shell_ShellLobbyRoad_test)
	target_sources(Core_Shell_ShellLobbyRoad_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
# The battle's end-to-end test reads back the client's screenshot too.
if(TARGET Core_Shell_ShellBattle_test)
	target_sources(Core_Shell_ShellBattle_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
# The battle round's end-to-end test reads back the result scene's screenshot.
if(TARGET Core_Shell_ShellBattleRound_test)
	target_sources(Core_Shell_ShellBattleRound_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
# The frame's draw steps are read back from the real device through the renderer fixture.
if(TARGET Core_Shell_ShellFrameDrawSteps_test)
	target_sources(Core_Shell_ShellFrameDrawSteps_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/World/RenderTest_support.cpp")
endif()
# The lab's end-to-end test reads back the lab's screenshots.
if(TARGET Core_Shell_ShellLab_test)
	target_sources(Core_Shell_ShellLab_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
# The guild square's end-to-end test reads back the square's screenshot.
if(TARGET Core_Shell_ShellGuild_test)
	target_sources(Core_Shell_ShellGuild_test PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/Core/Shell/JpegRead.cpp")
endif()
