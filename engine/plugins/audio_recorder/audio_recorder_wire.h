#pragma once

// The audio recorder plug-in's channels, shared by the plug-in and the application's client.
//
// Methods on kMethodChannel (arguments and answers are maps):
//   "create"                         -> {"recorderId": int}
//   "start"       {"recorderId", config..., "path"}  the recorder writes a WAV file
//   "startStream" {"recorderId", config...}          PCM chunks go to the records channel
//   "pause", "resume", "cancel", "dispose", "getAmplitude" {"recorderId"}
//   "stop"        {"recorderId"}     -> {"path": the written file, or null for a stream}
//   "getAmplitude"                   -> {"current": dBFS, "max": dBFS}
// config: "encoder" ("wav" or "pcm16bits"), "sampleRate", "numChannels", "bitRate",
// "autoGain", "echoCancel", "noiseSuppress".
// Each recorder has two event channels, the channel name plus "/states/<id>" (events "record",
// "pause", "stop"; a map {kSourceKey: the description of the microphone, kSourceNameKey: the
// server's name of it} when the sound server moved the recording to another microphone; an
// error event for a failed stream; kWriteFailed, with the system's error number as details,
// when writing the file failed) and plus "/records/<id>" (base64 PCM
// chunks as strings, an error event when the stream fails, then the end of the stream).
namespace orvane::engine::audio_recorder_wire {

inline constexpr const char* kPluginName = "AudioRecorderPlugin";
inline constexpr const char* kMethodChannel = "com.dravik.orvane/audio_recorder";
inline constexpr const char* kStatesSuffix = "/states/";
inline constexpr const char* kRecordsSuffix = "/records/";

inline constexpr const char* kEncoderWav = "wav";
inline constexpr const char* kEncoderPcm16 = "pcm16bits";

// The keys of the states channel's event of a recording moved to another microphone.
inline constexpr const char* kSourceKey = "source";
inline constexpr const char* kSourceNameKey = "sourceName";

// Error codes of the plug-in's answers.
inline constexpr const char* kInvalidArgument = "invalid_argument";
inline constexpr const char* kUnsupported = "unsupported_configuration";
inline constexpr const char* kRecordFailed = "record_failed";
inline constexpr const char* kIoFailed = "io_failed";
inline constexpr const char* kStreamFailed = "stream_failed";
inline constexpr const char* kWriteFailed = "write_failed";

}  // namespace orvane::engine::audio_recorder_wire
