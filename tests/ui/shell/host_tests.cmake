orvane_test(ui_host_tests LABEL host GUI
  SOURCES
    window_controller_test.cpp
    app_controller_test.cpp
    orvane_application_test.cpp
    app_menu_test.cpp
  LIBS orvane_ui_test_support
  EXTRA_LABEL screen-login
  EXTRA_LABEL_TESTS OrvaneApplicationTest.GoogleSignInRunsOverTheLoopbackReceiverAndBringsTheWindowBack)
