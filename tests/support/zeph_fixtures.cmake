# Fixtures of the on-device recognition tests, made at build time:
# - the synthetic streaming transducer model (tests/support/zeph_test_model.py, Debian's
#   python3-onnx and python3-numpy) in tests/fixtures/zeph-model;
# - the committed speech sample resampled by sox to 8, 22.05 and 44.1 kHz. The sample was made
#   once, and is kept so that tests do not depend on the espeak-ng version, with
#     espeak-ng -v en-us -s 160 -w speech.wav "hello world this is a test"
#     sox speech.wav -r 16000 -c 1 -b 16 -e signed-integer zeph-speech.wav \
#         silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
#   (16 kHz mono 16-bit, trimmed so that speech ends at the end of the file).
set(ORVANE_ZEPH_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/fixtures)
set(ORVANE_ZEPH_MODEL_DIR ${ORVANE_ZEPH_FIXTURE_DIR}/zeph-model)
set(ORVANE_ZEPH_SPEECH_WAV ${CMAKE_SOURCE_DIR}/tests/support/fixtures/zeph-speech.wav)

set(zeph_model_files encoder-480ms.onnx decoder-480ms.onnx joiner-480ms.onnx tokens.txt bpe.vocab)
list(TRANSFORM zeph_model_files PREPEND ${ORVANE_ZEPH_MODEL_DIR}/ OUTPUT_VARIABLE zeph_model_outputs)
add_custom_command(
  OUTPUT ${zeph_model_outputs}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/zeph_test_model.py ${ORVANE_ZEPH_MODEL_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/zeph_test_model.py
  COMMENT "Generating the synthetic on-device model")

set(zeph_speech_outputs)
foreach(rate 8000 22050 44100)
  set(out ${ORVANE_ZEPH_FIXTURE_DIR}/zeph-speech-${rate}.wav)
  add_custom_command(
    OUTPUT ${out}
    COMMAND sox ${ORVANE_ZEPH_SPEECH_WAV} -r ${rate} ${out}
    DEPENDS ${ORVANE_ZEPH_SPEECH_WAV}
    COMMENT "Resampling the speech fixture to ${rate} Hz")
  list(APPEND zeph_speech_outputs ${out})
endforeach()

add_custom_target(zeph_test_fixtures DEPENDS ${zeph_model_outputs} ${zeph_speech_outputs})

# The folders are compiled in: gtest_discover_tests passes only the first entry of a
# list-valued ENVIRONMENT property on to the tests. Only into the one file that needs them: an
# absolute folder in a target's flags makes a clone in another folder miss the compiler cache for
# every file of the target.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/zeph_fixtures.cpp PROPERTIES
  COMPILE_DEFINITIONS "ORVANE_TEST_BUILD_DIR=\"${CMAKE_BINARY_DIR}\";ORVANE_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\""
  SKIP_PRECOMPILE_HEADERS ON)
