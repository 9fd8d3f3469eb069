# Read by CTest after the discovered window tests. A click is a press and a
# release with the button keeping the focus between them: a window of a
# test in another process coming to the front in between takes the focus
# and, as on Windows, cancels the click. The test that clicks runs alone.
set_tests_properties("ByCloseBoxOrButton/CloseDuringARun.StopsAfterTheFileInProgress/true"
                     PROPERTIES RUN_SERIAL TRUE)
