# The description files of the Python writer that the model descriptions' test reads: the
# fixture it compares with the C++ writer and the demo data, written at build time into the
# build folder.
if(TARGET World_Model_GxDescPythonWriter_test)
	set(gxdesc_python_files "${CMAKE_CURRENT_BINARY_DIR}/gxdesc_python")
	set(gxdesc_tools "${CMAKE_SOURCE_DIR}/tools")
	add_custom_command(OUTPUT "${gxdesc_python_files}/stamp"
		COMMAND python3 "${gxdesc_tools}/gxdesc_writer.py" sample "${gxdesc_python_files}/sample"
		COMMAND python3 "${gxdesc_tools}/gxdesc_writer.py" demo "${gxdesc_python_files}/demo"
		COMMAND "${CMAKE_COMMAND}" -E touch "${gxdesc_python_files}/stamp"
		DEPENDS "${gxdesc_tools}/gxdesc_writer.py" "${gxdesc_tools}/gx_writer.py" "${gxdesc_tools}/fld_writer.py"
			"${gxdesc_tools}/demo_data.py"
		VERBATIM)
	add_custom_target(gxdesc_python_files DEPENDS "${gxdesc_python_files}/stamp")
	add_dependencies(World_Model_GxDescPythonWriter_test gxdesc_python_files)
	target_compile_definitions(World_Model_GxDescPythonWriter_test PRIVATE GXDESC_PYTHON_FILES="${gxdesc_python_files}")
endif()
# Weapon fire: the device test draws the demo data's robot and attacks.
if(TARGET World_Effect_MissileMoverDevice_test AND TARGET gxdesc_python_files)
	add_dependencies(World_Effect_MissileMoverDevice_test gxdesc_python_files)
	target_compile_definitions(World_Effect_MissileMoverDevice_test PRIVATE GXDESC_PYTHON_FILES="${CMAKE_CURRENT_BINARY_DIR}/gxdesc_python")
endif()
