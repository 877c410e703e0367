/*
 * Plays the session manager's side of XSMP for a test: it listens on an ICE socket, answers a
 * client's requests and can lead it through a logout. Nothing runs in the background: listen() has
 * to succeed first, then pump() must be called repeatedly, as it accepts connections and lets
 * libICE invoke the callbacks that newClient installs. Those callbacks share one State through
 * their data pointer. logOut() only sends the request; the client's answers are handled by later
 * pump() calls.
 */
#include "tests/ui/main/session_manager_double.h"

#include <poll.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <vector>

namespace orvane::test {

// libSM holds a raw pointer to this and hands it back to the callbacks as `data`, so it has to
// outlive the connections.
struct SessionManagerDouble::State {
  int listenCount = 0;
  IceListenObj* listenObjs = nullptr;
  QString address;
  std::vector<IceConn> connections;
  SmsConn client = nullptr;
  bool registered = false;
};

namespace {

// Everything is accepted: the test's own program on the test's own socket.
Bool allowAnyHost(char*) {
  return True;
}

using State = SessionManagerDouble::State;

State* stateOf(SmPointer data) {
  return static_cast<State*>(data);
}

// The previous id a client may bring is ignored and a fresh one generated. The id is malloc'd for
// the caller, hence the free once the reply is sent.
Status registerClient(SmsConn conn, SmPointer data, char*) {
  char* id = SmsGenerateClientID(conn);
  const Status status = SmsRegisterClientReply(conn, id);
  free(id);
  stateOf(data)->registered = true;
  return status;
}

void interactRequest(SmsConn conn, SmPointer, int) {
  SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn conn, SmPointer, int, Bool, int, Bool, Bool) {
  SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
}

void saveYourselfPhase2(SmsConn conn, SmPointer) {
  SmsSaveYourselfPhase2(conn);
}

// The logout goes on: the client is told to die once it is done saving.
void saveYourselfDone(SmsConn conn, SmPointer, Bool) {
  SmsDie(conn);
}

// SmsCleanUp frees `conn`, so `client` must be cleared first or logOut() would use a dead pointer.
// The comparison keeps a newer client when an older connection closes.
void closeConnection(SmsConn conn, SmPointer data, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  State* state = stateOf(data);
  if (state->client == conn)
    state->client = nullptr;
  SmsCleanUp(conn);
}

// The callback owns the array and its properties. Nothing is kept, so getProperties answers with a
// count of 0.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i)
    SmFreeProperty(properties[i]);
  free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i)
    free(names[i]);
  free(names);
}

void getProperties(SmsConn conn, SmPointer) {
  SmsReturnProperties(conn, 0, nullptr);
}

// The latest connection becomes the one logOut() addresses. libSM installs only callbacks whose
// bit is in `mask`, so a new callback needs both its bit and its entry. Returning 1 accepts the
// client.
Status newClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                 char**) {
  State* state = stateOf(data);
  state->client = conn;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client = {registerClient, data};
  callbacks->interact_request = {interactRequest, data};
  callbacks->interact_done = {interactDone, data};
  callbacks->save_yourself_request = {saveYourselfRequest, data};
  callbacks->save_yourself_phase2_request = {saveYourselfPhase2, data};
  callbacks->save_yourself_done = {saveYourselfDone, data};
  callbacks->close_connection = {closeConnection, data};
  callbacks->set_properties = {setProperties, data};
  callbacks->delete_properties = {deleteProperties, data};
  callbacks->get_properties = {getProperties, data};
  return 1;
}

// Zero timeout: pump() never waits here. A hang-up counts as readable so that the closed
// connection is noticed by reading it.
bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

}  // namespace

SessionManagerDouble::SessionManagerDouble() : state_(std::make_unique<State>()) {}

SessionManagerDouble::~SessionManagerDouble() {
  for (IceConn connection : state_->connections)
    IceCloseConnection(connection);
  if (state_->listenObjs)
    IceFreeListenObjs(state_->listenCount, state_->listenObjs);
}

// Fills `why` only when it returns false.
bool SessionManagerDouble::listen(QString& why) {
  // A client that goes away is a closed connection here, not the end of the test process (the
  // library's default handlers exit).
  IceSetIOErrorHandler([](IceConn) {});
  SmsSetErrorHandler([](SmsConn, Bool, int, unsigned long, int, int, SmPointer) {});
  char error[256] = {};
  if (!SmsInitialize("orvane-test", "1", newClient, state_.get(), allowAnyHost, sizeof error,
                     error)) {
    why = QStringLiteral("SmsInitialize failed: ") + QString::fromLocal8Bit(error);
    return false;
  }
  if (!IceListenForConnections(&state_->listenCount, &state_->listenObjs, sizeof error, error)) {
    why = QStringLiteral("IceListenForConnections failed: ") + QString::fromLocal8Bit(error);
    return false;
  }
  for (int i = 0; i < state_->listenCount; ++i) {
    // Host-based acceptance is set here for the ICE connection itself; the procedure given to
    // SmsInitialize covers the session protocol on top of it.
    IceSetHostBasedAuthProc(state_->listenObjs[i], allowAnyHost);
    char* id = IceGetListenConnectionString(state_->listenObjs[i]);
    const QString text = QString::fromLocal8Bit(id);
    free(id);
    // One socket may be opened per transport; "local/host:/tmp/.ICE-unix/42" is kept,
    // "tcp/host:4000" is passed over.
    if (text.startsWith(QLatin1String("local/")))
      state_->address = text;
  }
  if (state_->address.isEmpty()) {
    why = QStringLiteral("no local ICE socket");
    return false;
  }
  return true;
}

QString SessionManagerDouble::address() const {
  return state_->address;
}

void SessionManagerDouble::pump() {
  for (int i = 0; i < state_->listenCount; ++i) {
    if (!readable(IceGetListenConnectionNumber(state_->listenObjs[i])))
      continue;
    IceAcceptStatus status = IceAcceptSuccess;
    if (IceConn connection = IceAcceptConnection(state_->listenObjs[i], &status))
      state_->connections.push_back(connection);
  }
  for (auto it = state_->connections.begin(); it != state_->connections.end();) {
    IceConn connection = *it;
    // The handshake advances one readable step per call; its outcome is judged on the next pump().
    if (IceConnectionStatus(connection) == IceConnectPending) {
      if (readable(IceConnectionNumber(connection)))
        IceProcessMessages(connection, nullptr, nullptr);
      ++it;
      continue;
    }
    if (IceConnectionStatus(connection) != IceConnectAccepted) {
      IceCloseConnection(connection);
      it = state_->connections.erase(it);
      continue;
    }
    // On this result libICE has already freed the connection, so it is only erased, not closed
    // again.
    if (readable(IceConnectionNumber(connection)) &&
        IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesConnectionClosed) {
      it = state_->connections.erase(it);
      continue;
    }
    ++it;
  }
}

// Connecting comes before registering, so a client pointer alone is not enough.
bool SessionManagerDouble::hasClient() const {
  return state_->client != nullptr && state_->registered;
}

// Asks for a shutdown save with interaction allowed; saveYourselfDone then sends the die message.
// Without a client it does nothing.
void SessionManagerDouble::logOut() {
  if (state_->client)
    SmsSaveYourself(state_->client, SmSaveBoth, True, SmInteractStyleAny, False);
}

}  // namespace orvane::test
