# SPDX-License-Identifier: MIT
# The tests of the Windows build run under Wine. Each test program runs in a Wine prefix of its
# own, a copy of one template that testkit/wine-prefix makes once per build, with a Wine server
# of its own; its tests run one after the other, since they share that server's desktop.
set(QORVANE_WINE_PREFIX_SCRIPT ${PROJECT_SOURCE_DIR}/testkit/wine-prefix)
set(QORVANE_WINE_DIR ${PROJECT_BINARY_DIR}/wine)
set(QORVANE_WINE_TEMPLATE ${QORVANE_WINE_DIR}/template)
set(QORVANE_OPEN_LOGGER ${PROJECT_BINARY_DIR}/testkit/win32/open-logger.exe)

# qorvane_wine_prefix(TARGET [DISPLAY] [DPI N]): the prefix wine/TARGET for TARGET's tests, made
# fresh before them (test TARGET.PrefixUp, fixture TARGET.prefix) and removed after them; TARGET
# runs in it under Wine. DISPLAY gives the prefix an X server of its own, for programs that make
# windows; DPI the screen's resolution in it.
function(qorvane_wine_prefix target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "DPI" "")
  set(prefix ${QORVANE_WINE_DIR}/${target})
  set(display "")
  if(arg_DISPLAY)
    set(display --xvfb)
  endif()
  add_dependencies(${target} open-logger)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${QORVANE_WINE_PREFIX_SCRIPT};run;${QORVANE_WINE_TEMPLATE};${QORVANE_OPEN_LOGGER};${prefix}")
  add_test(NAME ${target}.PrefixUp COMMAND ${QORVANE_WINE_PREFIX_SCRIPT} fresh
    ${QORVANE_WINE_TEMPLATE} ${QORVANE_OPEN_LOGGER} ${prefix} "${display}" ${arg_DPI})
  add_test(NAME ${target}.PrefixDown COMMAND ${QORVANE_WINE_PREFIX_SCRIPT} stop ${prefix})
  set_tests_properties(${target}.PrefixUp PROPERTIES FIXTURES_SETUP ${target}.prefix
    RESOURCE_LOCK ${target}.prefix TIMEOUT 300 LABELS ${target})
  set_tests_properties(${target}.PrefixDown PROPERTIES FIXTURES_CLEANUP ${target}.prefix
    RESOURCE_LOCK ${target}.prefix LABELS ${target})
endfunction()

# qorvane_wine_gtest(TARGET [DISPLAY] [DPI N] [TEST_PREFIX P] [PROPERTIES ...]): TARGET's tests,
# found by listing them under Wine, each run under Wine in TARGET's prefix. TEST_PREFIX goes
# before each test's name, for programs that share their tests' names.
function(qorvane_wine_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY" "DPI;TEST_PREFIX" "PROPERTIES")
  set(prefix_options)
  if(arg_DISPLAY)
    list(APPEND prefix_options DISPLAY)
  endif()
  if(arg_DPI)
    list(APPEND prefix_options DPI ${arg_DPI})
  endif()
  qorvane_wine_prefix(${target} ${prefix_options})
  # Listing the tests makes the template when there is none yet.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES
    TEST_PREFIX "${arg_TEST_PREFIX}"
    PROPERTIES FIXTURES_REQUIRED ${target}.prefix RESOURCE_LOCK ${target}.prefix TIMEOUT 120
      LABELS ${target} ${arg_PROPERTIES})
endfunction()
