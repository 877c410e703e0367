/*
 * Checks how the speech library is found, vetted and bound. The binding tests use the real library
 * of the build tree, two fake ones and an empty folder, and compare the error text. The location
 * tests copy a fake library into a temporary folder, change file permissions there and expect the
 * same refusal twice: as a logged fallback when the folder comes from the environment, and as an
 * error when it is given to the binding directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "speech/src/worker/sherpa_library_binding.h"
#include "speech/src/worker/sherpa_library_error.h"
#include "speech/src/worker/sherpa_library_location.h"
#include "speech/src/worker/sherpa_onnx_library.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

using test::buildDir;

// Turns the outcome into text: the error's message, or "bound" on success, so that an unexpected
// success shows up as a plain mismatch. Exceptions of other types pass through and fail the test.
QString bindingError(const std::optional<QString>& folder) {
  try {
    bindSherpaLibrary(folder);
  } catch (const SherpaLibraryError& error) {
    return error.message();
  }
  return QStringLiteral("bound");
}

TEST(SherpaOnnxLibrary, BindsThePinnedLibraryOfTheBuildTree) {
  auto library = bindSherpaLibrary(buildDir() + QStringLiteral("/lib"));
  EXPECT_TRUE(SherpaOnnxLibrary::supportedVersions().contains(library->version()));
  // The expected path is canonical, with symbolic links resolved, because the build tree may hold
  // the library under a link.
  EXPECT_EQ(
      library->filePath(),
      QFileInfo(buildDir() + QStringLiteral("/lib/libsherpa-onnx-c-api.so")).canonicalFilePath());
  EXPECT_NE(library->api().decodeOnlineStream, nullptr);
}

TEST(SherpaOnnxLibrary, RefusesOtherVersionsIncompleteLibrariesAndMissingFiles) {
  EXPECT_EQ(
      bindingError(buildDir() + QStringLiteral("/tests/fake-sherpa-old")),
      QStringLiteral("unsupported sherpa-onnx version \"1.12.0\" (supported: 1.13.8, 2.0.3)"));
  // The message names a function and not the version, so this library got past the version gate
  // and failed at the function lookup. Only the start of the message is compared.
  EXPECT_TRUE(bindingError(buildDir() + QStringLiteral("/tests/fake-sherpa-partial"))
                  .startsWith(QStringLiteral("missing function SherpaOnnxCreateOnlineRecognizer")));
  QTemporaryDir empty;
  EXPECT_EQ(bindingError(empty.path()),
            empty.path() + QStringLiteral("/libsherpa-onnx-c-api.so: no such file"));
}

// A library file that others may write could be replaced by anyone with that right.
TEST(SherpaLibraryLocation, LibraryFolderFromTheEnvironmentMustBeTrusted) {
  QTemporaryDir dir;
  const QString file = sherpaLibraryFileIn(dir.path());
  ASSERT_TRUE(QFile::copy(
      buildDir() + QStringLiteral("/tests/fake-sherpa-old/libsherpa-onnx-c-api.so"), file));
  QProcessEnvironment environment;
  // The spaces around the path are deliberate: the resolved folder must equal the path without
  // them.
  environment.insert(QStringLiteral("LUMETH_SHERPA_LIB_DIR"),
                     QStringLiteral("  ") + dir.path() + " ");

  // Read access for the group is accepted; only write access beyond the owner counts.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  EXPECT_EQ(sherpaLibraryDistrust(file), std::nullopt);
  EXPECT_EQ(resolveSherpaLibraryDir(environment), dir.path());

  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
  EXPECT_EQ(sherpaLibraryDistrust(file), file + QStringLiteral(" is writable by group or others"));
  // Must exist before the call below, whose warning it records.
  test::CapturedLog log;
  EXPECT_EQ(resolveSherpaLibraryDir(environment), std::nullopt);
  EXPECT_TRUE(
      log.lines().contains(QStringLiteral("[WARNING] orvane.asr: LUMETH_SHERPA_LIB_DIR ignored: ") +
                           file + QStringLiteral(" is writable by group or others")));
  // The binding repeats the check itself, so a folder that did not come through the environment is
  // refused too. The permission error comes before the version error this old library would
  // otherwise give.
  EXPECT_TRUE(bindingError(dir.path()).endsWith(QStringLiteral("is writable by group or others")));

  // A value of spaces only counts as not set.
  environment.insert(QStringLiteral("LUMETH_SHERPA_LIB_DIR"), QStringLiteral("   "));
  EXPECT_EQ(resolveSherpaLibraryDir(environment), std::nullopt);
}

// The library loads the ONNX runtime from its own folder: whoever may write the folder or the
// runtime could run code in the application as well.
TEST(SherpaLibraryLocation, TheFolderAndTheRuntimeBesideTheLibraryMustBeTrustedToo) {
  QTemporaryDir dir;
  const QString library = sherpaLibraryFileIn(dir.path());
  ASSERT_TRUE(QFile::copy(
      buildDir() + QStringLiteral("/tests/fake-sherpa-old/libsherpa-onnx-c-api.so"), library));
  // The library file itself passes in each case, so a refusal below can come only from the folder
  // or the runtime.
  QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QString runtime = QDir(dir.path()).filePath(QStringLiteral("libonnxruntime.so"));
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("LUMETH_SHERPA_LIB_DIR"), dir.path());
  const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

  // Each case gives the permissions to set and the exact complaint expected; an empty distrust
  // means the folder is accepted. The runtime that others may read, but not write, belongs to the
  // accepted cases.
  const struct {
    const char* name;
    QFile::Permissions folder;
    std::optional<QFile::Permissions> runtime;  // none: no runtime file
    std::optional<QString> distrust;
  } cases[] = {
      {"private folder without a runtime", privateFolder, std::nullopt, std::nullopt},
      {"private folder and runtime", privateFolder,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, std::nullopt},
      {"runtime writable by others", privateFolder,
       QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther,
       runtime + QStringLiteral(" is writable by group or others")},
      {"runtime writable by the group", privateFolder,
       QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup,
       runtime + QStringLiteral(" is writable by group or others")},
      {"folder writable by others",
       privateFolder | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther, std::nullopt,
       dir.path() + QStringLiteral(" is writable by group or others")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the runtime of the case before, so that a case without one really runs without one.
    QFile::remove(runtime);
    if (c.runtime) {
      QFile file(runtime);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.close();
      // Set explicitly after creation, because the permissions of a new file depend on the umask
      // of the process.
      QFile::setPermissions(runtime, *c.runtime);
    }
    QFile::setPermissions(dir.path(), c.folder);
    EXPECT_EQ(sherpaLibraryFolderDistrust(dir.path()), c.distrust);
    EXPECT_EQ(resolveSherpaLibraryDir(environment),
              c.distrust ? std::nullopt : std::optional<QString>(dir.path()));
    // Accepted folders are not bound here: they hold the old fake library, which fails on its
    // version anyway.
    if (c.distrust) {
      EXPECT_TRUE(bindingError(dir.path()).endsWith(*c.distrust));
    }
  }
  // The last case left the folder writable by others.
  QFile::setPermissions(dir.path(), privateFolder);
}

}  // namespace
}  // namespace orvane
