# The demo map with its textures, models, lights, the resource load's files and the model
# descriptions with the robot and the attacks (tools/gxdesc_writer.py), written at
# build time by tools/demo_data.py as a game folder's data; the demo map's device test reads
# it there and saves its frame as demo_map.bmp in the build folder.
if(TARGET World_Terrain_DemoMap_test)
	set(demo_map_folder "${CMAKE_CURRENT_BINARY_DIR}/demo_map")
	set(demo_tools "${CMAKE_SOURCE_DIR}/tools")
	add_custom_command(OUTPUT "${demo_map_folder}/stamp"
		COMMAND python3 "${demo_tools}/demo_data.py" "${demo_map_folder}/kvaro/common"
		COMMAND python3 "${demo_tools}/gxdesc_writer.py" demo "${demo_map_folder}/kvaro/common"
		COMMAND "${CMAKE_COMMAND}" -E touch "${demo_map_folder}/stamp"
		DEPENDS "${demo_tools}/demo_data.py" "${demo_tools}/fld_writer.py" "${demo_tools}/gx_writer.py"
			"${demo_tools}/lmap_writer.py" "${demo_tools}/gxdesc_writer.py" "${demo_tools}/pas_writer.py"
		VERBATIM)
	add_custom_target(demo_map_files DEPENDS "${demo_map_folder}/stamp")
	add_dependencies(World_Terrain_DemoMap_test demo_map_files)
	target_compile_definitions(World_Terrain_DemoMap_test PRIVATE DEMO_MAP_FOLDER="${demo_map_folder}"
		DEMO_MAP_SHOT="${CMAKE_BINARY_DIR}/demo_map.bmp" DEMO_BATTLE_SHOT="${CMAKE_BINARY_DIR}/demo_battle.bmp")
endif()
