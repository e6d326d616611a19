# The random walk's model and its table tests (window-free: they also run
# in the native trees) and, in the Win32 tree, the walk itself.
tarnwick_test_program(demo_walk_model_test NAME demo.walk_model
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/walk_model_test.cpp ${CMAKE_CURRENT_LIST_DIR}/walk_model.cpp
            ${CMAKE_CURRENT_LIST_DIR}/walk_model.h
    GTEST)

if(TARGET tarnwick32_exe)
    tarnwick_test_program(demo_random_walk NAME demo.random_walk
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/random_walk_test.cpp ${CMAKE_CURRENT_LIST_DIR}/walk_model.cpp
                ${CMAKE_CURRENT_LIST_DIR}/walk_model.h
        GUI ARGS $<TARGET_FILE:tarnwick32_exe> --seed 1 --actions 300 --way1-regrow 0)
    target_include_directories(demo_random_walk PRIVATE ${PROJECT_SOURCE_DIR}/demo)
    add_dependencies(demo_random_walk tarnwick32_exe)
endif()
