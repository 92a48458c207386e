# The model files of the Python writer that the GX reader's test loads: the writer's
# fixtures and the demo's ring models, written at build time into the build folder.
if(TARGET Render_GxPythonWriter_test)
	set(gx_python_files "${CMAKE_CURRENT_BINARY_DIR}/gx_python")
	set(gx_tools "${CMAKE_SOURCE_DIR}/tools")
	add_custom_command(OUTPUT "${gx_python_files}/stamp"
		COMMAND python3 "${gx_tools}/gen_gx_fixtures.py" "${gx_python_files}/fixtures"
		COMMAND python3 "${gx_tools}/ring_icons.py" "${gx_python_files}/ring"
		COMMAND "${CMAKE_COMMAND}" -E touch "${gx_python_files}/stamp"
		DEPENDS "${gx_tools}/gx_writer.py" "${gx_tools}/gen_gx_fixtures.py" "${gx_tools}/ring_icons.py"
			"${gx_tools}/gen_shell_resources.py"
		VERBATIM)
	add_custom_target(gx_python_files DEPENDS "${gx_python_files}/stamp")
	add_dependencies(Render_GxPythonWriter_test gx_python_files)
	target_compile_definitions(Render_GxPythonWriter_test PRIVATE GX_PYTHON_FILES="${gx_python_files}")
endif()
