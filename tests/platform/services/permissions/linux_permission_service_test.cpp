/*
 * Checks how probe readings and the stored system audio opt-in become a status and a reason, and
 * which settings program is started for a kind on a given desktop. The probes are closures over
 * values set by hand and the launcher is usually a log, so a row describes a whole machine without
 * touching the real one. The last test instead runs a real script through the system launcher. The
 * closures point back into ProbeValues and LaunchLog, so those objects must outlive the service
 * that uses them.
 */
#include "platform/src/services/permissions/linux_permission_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/src/channel/orvane_channel_error.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// Probe readings set by hand.
struct ProbeValues {
  // Starts with everything available. The fourth flag, left at its default here, is the one set
  // for a server that refuses.
  PulseDeviceReading pulse{true, true, true};
  bool xtest = true;
  bool xinput = true;
  // Counts reads of the sound server only; the other two probes are not counted.
  int pulseReads = 0;

  // The closures capture this object and not a copy of its values, so a later change is seen by a
  // service that already exists.
  PermissionProbes probes() {
    return {[this] {
              ++pulseReads;
              return pulse;
            },
            [this] { return xtest; }, [this] { return xinput; }};
  }
};

struct StatusCase {
  // Becomes part of the test's name, so gtest needs it to be unique in its suite and made of
  // letters, digits and underscores.
  const char* name;
  // Runs on values where everything is available, so a row names only what is missing.
  std::function<void(ProbeValues&)> arrange;
  std::optional<bool> optIn;  // none: undecided
  const char* kind;
  const char* expected;
};

class PermissionStatusCases : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PermissionStatusCases, Probe) {
  ProbeValues values;
  GetParam().arrange(values);
  MemoryNativePreferences preferences;
  // An undecided user is expressed by storing nothing at all.
  if (GetParam().optIn)
    storeSystemAudioOptIn(preferences, *GetParam().optIn);
  LinuxPermissionService service(values.probes(), preferences);
  EXPECT_EQ(service.status(QString::fromLatin1(GetParam().kind)),
            QString::fromLatin1(GetParam().expected));
  // Stays empty if the callback is not called, which fails the comparison below. The callback must
  // therefore run before request() returns.
  std::optional<QString> requested;
  service.request(QString::fromLatin1(GetParam().kind),
                  [&requested](const QString& status) { requested = status; });
  // A request gives the same word as the status, in the undecided case too.
  EXPECT_EQ(requested, QString::fromLatin1(GetParam().expected));
}

const auto kNothing = [](ProbeValues&) {};

// System audio needs both a given opt-in and a monitor of the default sink: without an answer it
// is "unknown" even though the monitor exists, and with a given opt-in but no monitor it is
// "denied".
INSTANTIATE_TEST_SUITE_P(
    Kinds, PermissionStatusCases,
    ::testing::Values(
        StatusCase{"microphone", kNothing, std::nullopt, "microphone", "authorized"},
        StatusCase{"microphone_no_server", [](ProbeValues& v) { v.pulse = {}; }, std::nullopt,
                   "microphone", "unknown"},
        StatusCase{"microphone_no_default_source",
                   [](ProbeValues& v) { v.pulse.defaultSource = false; }, std::nullopt,
                   "microphone", "denied"},
        StatusCase{"microphone_refused",
                   [](ProbeValues& v) {
                     // Only the last flag is set. It turns "unknown", the answer for a silent
                     // server, into "denied".
                     v.pulse = {false, false, false, true};
                   },
                   std::nullopt, "microphone", "denied"},
        StatusCase{"injection", kNothing, std::nullopt, "inputInjection", "authorized"},
        StatusCase{"injection_without_xtest", [](ProbeValues& v) { v.xtest = false; }, std::nullopt,
                   "inputInjection", "denied"},
        StatusCase{"observation", kNothing, std::nullopt, "globalKeyObservation", "authorized"},
        StatusCase{"observation_without_xinput", [](ProbeValues& v) { v.xinput = false; },
                   std::nullopt, "globalKeyObservation", "denied"},
        StatusCase{"system_audio_undecided", kNothing, std::nullopt, "systemAudioCapture",
                   "unknown"},
        StatusCase{"system_audio_refused", kNothing, false, "systemAudioCapture", "denied"},
        StatusCase{"system_audio_given", kNothing, true, "systemAudioCapture", "authorized"},
        StatusCase{"system_audio_given_without_monitor",
                   [](ProbeValues& v) { v.pulse.defaultSinkMonitor = false; }, true,
                   "systemAudioCapture", "denied"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// Why the microphone cannot record, from the sound server's reading: words for the machine's
// reasons, and none while it can.
struct ReasonCase {
  const char* name;
  PulseDeviceReading pulse;
  const char* status;
  const char* reason;
};

// Found by gtest through the argument's namespace. Without it a failing row would be printed as
// raw bytes.
void PrintTo(const ReasonCase& row, std::ostream* out) {
  *out << row.name;
}

class MicrophoneReasonCases : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(MicrophoneReasonCases, Probe) {
  ProbeValues values;
  values.pulse = GetParam().pulse;
  MemoryNativePreferences preferences;
  LinuxPermissionService service(values.probes(), preferences);
  EXPECT_EQ(service.status(QStringLiteral("microphone")), QString::fromLatin1(GetParam().status));
  // Qt treats a null and an empty QString as equal, so the "" of the recordable row matches
  // either.
  EXPECT_EQ(service.reason(QStringLiteral("microphone")), QString::fromLatin1(GetParam().reason));
  // The other kinds give no reason.
  EXPECT_EQ(service.reason(QStringLiteral("systemAudioCapture")), QString());
}

// The second and fourth rows differ only in the last flag, which changes both words: "unknown"
// with soundServerUnavailable becomes "denied" with refused. The third has a server that answers
// but no default source.
INSTANTIATE_TEST_SUITE_P(
    Readings, MicrophoneReasonCases,
    ::testing::Values(ReasonCase{"recordable", {true, true, true, false}, "authorized", ""},
                      ReasonCase{"server_not_answering",
                                 {false, false, false, false},
                                 "unknown",
                                 "soundServerUnavailable"},
                      ReasonCase{"no_input", {true, false, true, false}, "denied", "noInputDevice"},
                      ReasonCase{"refused", {false, false, false, true}, "denied", "refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PermissionService, EveryProbeIsFresh) {
  ProbeValues values;
  MemoryNativePreferences preferences;
  LinuxPermissionService service(values.probes(), preferences);
  EXPECT_EQ(service.status(QStringLiteral("microphone")), QStringLiteral("authorized"));
  // Changed after the service was built, to show that the next status reads the probe again.
  values.pulse.defaultSource = false;
  EXPECT_EQ(service.status(QStringLiteral("microphone")), QStringLiteral("denied"));
  // One read for each of the two status calls. A cached reading would leave this at 1 and the
  // second answer at "authorized".
  EXPECT_EQ(values.pulseReads, 2);
}

// A launcher that starts nothing. The lookup knows only the programs listed as installed and
// returns an empty path for others; the start notes the path and arguments.
struct LaunchLog {
  QStringList installed;
  QList<QPair<QString, QStringList>> started;

  ProgramLauncher launcher() {
    return {[this](const QString& program) {
              return installed.contains(program) ? QStringLiteral("/usr/bin/") + program
                                                 : QString();
            },
            [this](const QString& path, const QStringList& arguments) {
              started.append({path, arguments});
              // Reports success each time, so an error in the rows below comes from the kind or
              // the lookup and not from a failed start.
              return true;
            }};
  }
};

struct ProgramCase {
  const char* name;
  const char* kind;
  const char* desktop;
  QStringList installed;
  QString expectedPath;  // empty: no handler
  QStringList expectedArguments;
  // The failure's code when nothing is started.
  const char* failure = "";
};

class SettingsProgramCases : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(SettingsProgramCases, StartsTheFixedProgram) {
  ProbeValues values;
  MemoryNativePreferences preferences;
  LaunchLog log;
  log.installed = GetParam().installed;
  const QString desktop = QString::fromLatin1(GetParam().desktop);
  // The desktop is supplied by the row, so the result does not depend on the session the tests run
  // in.
  LinuxPermissionService service(values.probes(), preferences, log.launcher(),
                                 [desktop] { return desktop; });
  const QString kind = QString::fromLatin1(GetParam().kind);
  if (GetParam().expectedPath.isEmpty()) {
    try {
      service.openSettings(kind);
      // Reached only if openSettings() returned without throwing, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const OrvaneChannelError& error) {
      EXPECT_EQ(error.code(), QString::fromLatin1(GetParam().failure));
      // The message has to open with the kind, so a reader can tell which request failed.
      EXPECT_TRUE(error.message().startsWith(kind)) << error.message().toStdString();
    }
    EXPECT_TRUE(log.started.isEmpty());
    return;
  }
  service.openSettings(kind);
  // Stops here on an empty list, where first() must not be called.
  ASSERT_EQ(log.started.size(), 1);
  EXPECT_EQ(log.started.first().first, GetParam().expectedPath);
  EXPECT_EQ(log.started.first().second, GetParam().expectedArguments);
}

// The desktop decides before the installed programs do: "ubuntu:GNOME" takes gnome-control-center
// although pavucontrol is there, and KDE takes systemsettings although gnome-control-center is
// there. Under i3 the choice falls to pavucontrol. A missing program gives io_failed, while a kind
// without a setting gives not_supported even with settings programs installed.
INSTANTIATE_TEST_SUITE_P(
    Desktops, SettingsProgramCases,
    ::testing::Values(
        ProgramCase{"gnome_sound",
                    "microphone",
                    "ubuntu:GNOME",
                    {"gnome-control-center", "pavucontrol"},
                    "/usr/bin/gnome-control-center",
                    {"sound"}},
        ProgramCase{"kde_sound",
                    "microphone",
                    "KDE",
                    {"systemsettings", "gnome-control-center"},
                    "/usr/bin/systemsettings",
                    {"kcm_pulseaudio"}},
        ProgramCase{"other_desktop_falls_back",
                    "microphone",
                    "i3",
                    {"pavucontrol"},
                    "/usr/bin/pavucontrol",
                    {"--tab=4"}},
        ProgramCase{"kde_program_not_used_elsewhere",
                    "microphone",
                    "XFCE",
                    {"systemsettings"},
                    {},
                    {},
                    "io_failed"},
        // The keyboard settings switch on neither XTEST nor XInput 2: nothing is started.
        ProgramCase{"key_observation_is_no_setting",
                    "globalKeyObservation",
                    "GNOME",
                    {"gnome-control-center"},
                    {},
                    {},
                    "not_supported"},
        ProgramCase{"synthetic_keys_are_no_setting",
                    "inputInjection",
                    "KDE",
                    {"systemsettings", "xfce4-keyboard-settings"},
                    {},
                    {},
                    "not_supported"},
        ProgramCase{"nothing_installed", "microphone", "GNOME", {}, {}, {}, "io_failed"}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

TEST(SettingsProgram, RunsARealProgramWithItsFixedArguments) {
  // A stand-in for the desktop's settings program on PATH, which records its arguments.
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QString record = bin.filePath(QStringLiteral("arguments"));
  QFile script(bin.filePath(QStringLiteral("pavucontrol")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // Writes to a second name and then renames, so the file the test waits for appears with its
  // content complete. mv is called by its full path because the script inherits a PATH that holds
  // only the temporary directory.
  script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'\n")
                   .arg(record)
                   .toUtf8());
  // Closing writes out the buffered text before the script is run.
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // With nothing else on PATH, a pavucontrol installed on the machine cannot be picked instead.
  qputenv("PATH", bin.path().toUtf8());
  ProgramLauncher launcher = ProgramLauncher::system();
  const std::optional<SettingsProgram> started =
      openSettingsProgram(QStringLiteral("microphone"), QStringLiteral("LXDE"), launcher);
  // Restored before the assertion below, which may leave the test early and would otherwise pass
  // the short PATH on to later tests.
  qputenv("PATH", path);
  ASSERT_TRUE(started);
  QFile written(record);
  // Waits at most 3000 times 10 ms, about 30 seconds, and ends as soon as the file exists.
  for (int i = 0; i < 3000 && !written.exists(); ++i)
    QThread::msleep(10);  // a hang guard for a process started detached
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // echo adds a newline, which trimmed() removes.
  EXPECT_EQ(written.readAll().trimmed(), QByteArray("--tab=4"));
}

}  // namespace
}  // namespace orvane::platform
