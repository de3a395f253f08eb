# tavelin_add_test(<name> SOURCES <files> LIBS <libraries> [QTEST] [DEFINITIONS <defs>]
#                  [ENVIRONMENT <var=value>] [TIMEOUT <seconds>] [DEPENDS <targets>])
# One test binary registered with CTest. GoogleTest binaries (the default) have each case
# discovered by name; QTEST binaries run as one test. Every binary sees the source root (so
# "tests/support/..." resolves), its own folder, the public suites' folder as
# TAVELIN_TEST_DATA_DIR, and the built tavelin-cli as TAVELIN_CLI when it DEPENDS on it. The
# tests are labelled with their folder's name (`ctest -L image`). Qt tests run headless.
function(tavelin_add_test name)
    cmake_parse_arguments(T "QTEST" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS;ENVIRONMENT;DEPENDS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    add_executable(${name} ${T_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        TAVELIN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data" ${T_DEFINITIONS})
    if(T_DEPENDS)
        add_dependencies(${name} ${T_DEPENDS})
    endif()
    if("tavelin-cli" IN_LIST T_DEPENDS)
        target_compile_definitions(${name} PRIVATE TAVELIN_CLI="$<TARGET_FILE:tavelin-cli>")
    endif()
    # The tests expect the Japanese texts unless they pin English themselves.
    set(environment "QT_QPA_PLATFORM=offscreen" "TAVELIN_LANGUAGE=ja" ${T_ENVIRONMENT})
    if(T_QTEST)
        target_link_libraries(${name} PRIVATE Qt6::Test)
        add_test(NAME ${name} COMMAND ${name})
        if(NOT T_TIMEOUT)
            set(T_TIMEOUT 300)
        endif()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${T_TIMEOUT}
                                                LABELS ${folder})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
        # GoogleTest binaries need no Qt code generation.
        set_target_properties(${name} PROPERTIES AUTOMOC OFF)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${environment}" LABELS ${folder})
    endif()
endfunction()

# Each test_*.cpp (GoogleTest) or tst_*.cpp (QTEST) of the calling folder as a binary named
# <folder>_<file>, with the options above.
function(tavelin_add_tests pattern)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    foreach(src ${sources})
        get_filename_component(file ${src} NAME_WE)
        tavelin_add_test(${folder}_${file} SOURCES ${src} ${ARGN})
    endforeach()
endfunction()
