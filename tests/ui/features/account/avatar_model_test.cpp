// The avatar store: its disk cache against the loopback service double and the real session
// manager, the stale-load guard, and unsafe user ids.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "tests/core/auth/session_fixture.h"
#include "tests/support/ui/fake_account_session.h"
#include "ui/features/account/session_manager_account_session.h"
#include "ui/kit/state/avatar_model.h"

namespace orvane::test {
namespace {

const QString kMePath = QStringLiteral("/api/client/v1/me");

// The id is always u-1, which the cache file names in the fixture depend on. Values are pasted in
// unescaped, so they must not contain quotes or backslashes. An empty etag stands for a profile
// without an avatar.
QByteArray profileJson(const QByteArray& etag, const char* name = "Ann") {
  return QByteArray(R"({"user_id": "u-1", "phone": "+8613800000000", "state": "active",
                       "display_name": ")") +
         name + R"(", "avatar_etag": ")" + etag + "\"}";
}

// A missing or unreadable file reads as empty, so comparing with expected non-empty bytes fails in
// that case too.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failed ASSERT leaves this helper but not the calling test, which would run on and fail at
  // its own checks.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class AvatarCacheTest : public SessionFixture {
 protected:
  // The members are constructed before this body runs, so the avatar model already exists when the
  // sign-in happens.
  AvatarCacheTest() { signIn(); }

  // The session's profile becomes one with this avatar tag (and display name).
  void setProfile(const QByteArray& etag, const char* name = "Ann") {
    // The answer to the name update carries the new tag, and that is how the tag reaches the
    // session. The update is complete on return but an avatar load it started may not be, so tests
    // wait for the bytes.
    service.respondJson("PATCH", kMePath, 200, profileJson(etag, name));
    runTask(session.updateDisplayName(QString::fromUtf8(name)));
  }
  void serveAvatar(const QByteArray& bytes, const QByteArray& etag) {
    // HTTP puts the tag in quotes, while the profile, the state and the tag file hold it bare:
    // "e1" in the header, e1 elsewhere.
    service.respond("GET", kAvatarPath, 200, bytes, {{"ETag", "\"" + etag + "\""}});
  }
  int fetches() const { return requestCount("GET", kAvatarPath); }
  QString image() const { return root.filePath(QStringLiteral("avatars/u-1.png")); }
  QString tag() const { return root.filePath(QStringLiteral("avatars/u-1.etag")); }

  // The order of these members matters: the model takes the session and the folder path, so both
  // must be built before it and go after it.
  QTemporaryDir root;
  SessionManagerAccountSession session{*manager, [] { return nullptr; }};
  AvatarModel avatar{session, root.path()};
};

TEST_F(AvatarCacheTest, AMatchingTagLoadsFromDiskWithoutAFetch) {
  writeFile(image(), "cached-png");
  // The space and the newline check that surrounding whitespace in the tag file does not spoil the
  // match with e1.
  writeFile(tag(), " e1\n");
  setProfile("e1");
  waitFor([&] { return avatar.state().bytes.has_value(); });
  EXPECT_EQ(avatar.state().bytes, QByteArray("cached-png"));
  EXPECT_EQ(fetches(), 0);
}

TEST_F(AvatarCacheTest, AnotherTagFetchesAndRewritesBothFiles) {
  writeFile(image(), "old-png");
  writeFile(tag(), "e0");
  serveAvatar("new-png", "e1");
  setProfile("e1");
  waitFor([&] { return avatar.state().bytes.has_value(); });
  EXPECT_EQ(avatar.state().bytes, QByteArray("new-png"));
  EXPECT_EQ(fetches(), 1);
  EXPECT_EQ(fileBytes(image()), QByteArray("new-png"));
  EXPECT_EQ(fileBytes(tag()), QByteArray("e1"));
}

TEST_F(AvatarCacheTest, AnEmptyTagLoadsNothing) {
  // A picture is on offer, so an unwanted fetch would succeed and show up in the checks below.
  serveAvatar("png", "e1");
  setProfile("");
  runTask(session.loadMyInviteCode());  // one more round trip: a load would have started
  EXPECT_EQ(avatar.state().etag, std::nullopt);
  EXPECT_EQ(avatar.state().bytes, std::nullopt);
  EXPECT_EQ(fetches(), 0);
}

TEST_F(AvatarCacheTest, OtherFieldsChangingKeepTheBytesWithoutIo) {
  serveAvatar("png-1", "e1");
  setProfile("e1");
  waitFor([&] { return avatar.state().bytes.has_value(); });
  // Without the cache files, a reload could only fetch again and write them back.
  QDir(root.filePath(QStringLiteral("avatars"))).removeRecursively();
  setProfile("e1", "Bea");
  // Proves that the second profile arrived; otherwise unchanged bytes would mean nothing.
  EXPECT_EQ(manager->state().user->displayName, QStringLiteral("Bea"));
  EXPECT_EQ(avatar.state().bytes, QByteArray("png-1"));
  // The single fetch is the one from the first load.
  EXPECT_EQ(fetches(), 1);
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("avatars"))));
}

TEST_F(AvatarCacheTest, ALoadFinishingAfterTheUserChangedIsDropped) {
  service.hold("GET", kAvatarPath);
  setProfile("e1");
  // Waits until the avatar request has reached the service, so the sign-out below is certain to
  // fall in the middle of a load.
  std::shared_ptr<ServiceExchange> held = runTask(service.takeHeld());
  runTask(manager->signOut());
  EXPECT_EQ(avatar.state().userId, std::nullopt);
  held->respond(200, "late-png", {{"ETag", "\"e1\""}});
  // The late answer is written to the cache, as loads do; it never reaches the state.
  waitFor([&] { return QFileInfo::exists(tag()); });
  EXPECT_EQ(avatar.state().bytes, std::nullopt);
}

TEST_F(AvatarCacheTest, RemovalDeletesBothFiles) {
  serveAvatar("png-1", "e1");
  setProfile("e1");
  waitFor([&] { return avatar.state().bytes.has_value(); });
  // Makes sure there is something to delete, or the absence checked below would prove nothing.
  ASSERT_TRUE(QFileInfo::exists(image()));
  // The service answers a removal with a profile whose tag is empty.
  service.respondJson("DELETE", kAvatarPath, 200, profileJson(""));
  runTask(avatar.remove());
  EXPECT_FALSE(QFileInfo::exists(image()));
  EXPECT_FALSE(QFileInfo::exists(tag()));
  EXPECT_EQ(avatar.state().bytes, std::nullopt);
  EXPECT_FALSE(avatar.state().busy);
}

TEST_F(AvatarCacheTest, AnUploadIsCachedUnderItsNewTag) {
  service.respondJson("PUT", kAvatarPath, 200, profileJson("e7"));
  runTask(avatar.upload("square-png"));
  // No GET answer is set up, so these bytes can only be the uploaded ones, while the tag e7 comes
  // from the service's answer.
  EXPECT_EQ(avatar.state().bytes, QByteArray("square-png"));
  EXPECT_EQ(avatar.state().etag, QStringLiteral("e7"));
  EXPECT_EQ(fileBytes(image()), QByteArray("square-png"));
  EXPECT_EQ(fileBytes(tag()), QByteArray("e7"));
  // Private: 0600 files in a 0700 folder.
  const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  // Comparing for equality also rules out any group or other permission.
  EXPECT_EQ(QFile::permissions(image()), ownerOnly);
  EXPECT_EQ(QFile::permissions(tag()), ownerOnly);
  // A folder needs the execute permission to be entered, hence 0700 rather than 0600.
  EXPECT_EQ(QFile::permissions(root.filePath(QStringLiteral("avatars"))),
            ownerOnly | QFile::ExeOwner | QFile::ExeUser);
  // The snapshot that follows the upload carries the same tag: nothing is fetched.
  EXPECT_EQ(fetches(), 0);
}

// Every file below `root`, relative to it.
QStringList treeOf(const QString& root) {
  QStringList files;
  // Hidden and system files are included so that stray dot files are noticed. Folders are not
  // listed, so an emptied avatar folder leaves no entry.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(QDir(root).relativeFilePath(it.next()));
  // QDirIterator promises no order, and the callers compare whole lists.
  files.sort();
  return files;
}

// The names follow the order of the ids in the instantiation below, and a new id needs a name
// here. The ids cannot serve themselves, since GoogleTest allows just letters, digits and
// underscores in test names.
std::string unsafeIdName(std::size_t index) {
  static const char* const names[] = {"ParentFolder", "Slash", "TooLong"};
  return names[index];
}

class UnsafeIdTest : public ::testing::TestWithParam<QString> {};

TEST_P(UnsafeIdTest, TouchesNothingOutsideTheAvatarFolder) {
  QTemporaryDir tree;
  const QString appData = tree.filePath(QStringLiteral("data"));
  // A file where "../x" would lead, which a delete must not reach.
  writeFile(tree.filePath(QStringLiteral("x.png")), "precious");
  writeFile(tree.filePath(QStringLiteral("x.etag")), "e1");
  FakeAccountSession session;
  session.avatar = AvatarImage{"png", QStringLiteral("e1")};
  // The model is created before the profile is published, so it is there to react to it.
  AvatarModel avatar(session, appData);
  UserProfile profile;
  profile.userId = GetParam();
  profile.state = QStringLiteral("active");
  profile.avatarEtag = QStringLiteral("e1");
  SessionState state;
  state.auth = AuthStateSignedIn{};
  state.user = profile;
  session.publish(state);
  runTask(waitUntil([&] { return avatar.state().bytes.has_value(); }));

  const QString stem = AvatarCache::fileStem(GetParam());
  // The stem is 64 characters whether the id has 3, as in "a/b", or 129.
  EXPECT_EQ(stem.size(), 64);
  // The whole tree is compared, so a file written anywhere else below it fails the test as well.
  EXPECT_EQ(treeOf(tree.path()),
            (QStringList{QStringLiteral("data/avatars/") + stem + QStringLiteral(".etag"),
                         QStringLiteral("data/avatars/") + stem + QStringLiteral(".png"),
                         QStringLiteral("x.etag"), QStringLiteral("x.png")}));
  // Removal must arrive at the same stem from the raw id, deleting the two cached files and
  // leaving the two outside.
  avatar.removeCached(GetParam());
  EXPECT_EQ(treeOf(tree.path()), (QStringList{QStringLiteral("x.etag"), QStringLiteral("x.png")}));
  EXPECT_EQ(fileBytes(tree.filePath(QStringLiteral("x.png"))), QByteArray("precious"));
}

// 129 characters is one more than the longest id that is kept as its own stem.
INSTANTIATE_TEST_SUITE_P(Ids, UnsafeIdTest,
                         ::testing::Values(QStringLiteral("../x"), QStringLiteral("a/b"),
                                           QString(129, QLatin1Char('a'))),
                         [](const auto& info) { return unsafeIdName(info.index); });

TEST(AvatarCacheStemTest, PlainIdsAreTheirOwnStem) {
  EXPECT_EQ(AvatarCache::fileStem(QStringLiteral("u_1-A")), QStringLiteral("u_1-A"));
  EXPECT_EQ(AvatarCache::fileStem(QString(128, QLatin1Char('a'))), QString(128, QLatin1Char('a')));
  // These two contain no slash and are short, yet they must not be used as they are: ".." names
  // the parent folder, and an empty stem would leave a file name of nothing but its extension.
  EXPECT_NE(AvatarCache::fileStem(QStringLiteral("..")), QStringLiteral(".."));
  EXPECT_NE(AvatarCache::fileStem(QString()), QString());
}

}  // namespace
}  // namespace orvane::test
