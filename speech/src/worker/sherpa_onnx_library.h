#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "speech/src/worker/sherpa_onnx_c_api.h"

namespace orvane {

// The functions of the speech library that recognition uses, bound by name.
struct SherpaOnnxFunctions {
  sherpa::GetVersionStrFn getVersionStr = nullptr;
  sherpa::CreateOnlineRecognizerFn createOnlineRecognizer = nullptr;
  sherpa::DestroyOnlineRecognizerFn destroyOnlineRecognizer = nullptr;
  sherpa::CreateOnlineStreamFn createOnlineStream = nullptr;
  sherpa::CreateOnlineStreamWithHotwordsFn createOnlineStreamWithHotwords = nullptr;
  sherpa::DestroyOnlineStreamFn destroyOnlineStream = nullptr;
  sherpa::OnlineStreamAcceptWaveformFn onlineStreamAcceptWaveform = nullptr;
  sherpa::OnlineStreamInputFinishedFn onlineStreamInputFinished = nullptr;
  sherpa::IsOnlineStreamReadyFn isOnlineStreamReady = nullptr;
  sherpa::DecodeOnlineStreamFn decodeOnlineStream = nullptr;
  sherpa::GetOnlineStreamResultFn getOnlineStreamResult = nullptr;
  sherpa::DestroyOnlineRecognizerResultFn destroyOnlineRecognizerResult = nullptr;
};

// The speech library opened from one file. It is never unloaded: the ONNX runtime under it
// keeps threads and global state that do not survive an unload.
class SherpaOnnxLibrary {
 public:
  // The library versions whose struct layout sherpa_onnx_c_api.h describes.
  static const QStringList& supportedVersions();

  // Opens the file, checks the version before anything else is called, and binds every
  // function. Throws SherpaLibraryError with the reason.
  static std::shared_ptr<const SherpaOnnxLibrary> load(const QString& filePath);

  const SherpaOnnxFunctions& api() const { return api_; }
  const QString& version() const { return version_; }
  const QString& filePath() const { return filePath_; }

 private:
  SherpaOnnxLibrary() = default;

  SherpaOnnxFunctions api_;
  QString version_;
  QString filePath_;
};

}  // namespace orvane
