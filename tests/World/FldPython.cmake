# The terrain files of the Python writer that the field's test loads: the fixture it
# compares with the C++ writer and the demo map, written at build time into the build folder.
if(TARGET World_Terrain_FldPythonWriter_test)
	set(fld_python_files "${CMAKE_CURRENT_BINARY_DIR}/fld_python")
	set(fld_tools "${CMAKE_SOURCE_DIR}/tools")
	add_custom_command(OUTPUT "${fld_python_files}/stamp"
		COMMAND python3 "${fld_tools}/fld_writer.py" sample "${fld_python_files}"
		COMMAND python3 "${fld_tools}/fld_writer.py" demo "${fld_python_files}"
		COMMAND "${CMAKE_COMMAND}" -E touch "${fld_python_files}/stamp"
		DEPENDS "${fld_tools}/fld_writer.py" "${fld_tools}/gx_writer.py"
		VERBATIM)
	add_custom_target(fld_python_files DEPENDS "${fld_python_files}/stamp")
	add_dependencies(World_Terrain_FldPythonWriter_test fld_python_files)
	target_compile_definitions(World_Terrain_FldPythonWriter_test PRIVATE FLD_PYTHON_FILES="${fld_python_files}")
endif()
