// A stand-in for the speech library that exports only its version function, to test the
// binding's version gate and its check for missing functions.
extern "C" __attribute__((visibility("default"))) const char* SherpaOnnxGetVersionStr() {
  return ORVANE_FAKE_SHERPA_VERSION;
}
