#pragma once

#include "platform/src/plugin/platform_export.h"

// The launch checks of orvane_platform that the host program calls before and while the
// application starts, on the main thread, after QApplication exists. Every answer is computed
// once per process; the plug-in reads the same values later.

// The gate's decision for this launch.
enum OrvaneLaunchGateDecision {
  OrvaneLaunchGateProceed = 0,
  OrvaneLaunchGateRefuseCoexistence = 1,
  OrvaneLaunchGateRefuseAssembly = 2,
};

// 1 when this is the shipping application, 0 for a development host.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneHostIsShipping(void);

// Evaluates the launch gate (once; later calls answer the same). A shipping copy that may go
// on keeps the running-copy lock for its whole life.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchGateEvaluate(void);
// After a refusal for another running copy: tries the running-copy lock again (that copy may be
// ending) and, once it is free, evaluates the gate afresh; later calls of
// orvaneLaunchGateEvaluate answer the new decision. Any other decision stays. Called before the
// plug-in is registered.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchGateRetry(void);
// What the refusal names, comma-separated in UTF-8: the other copies' process ids, or the
// missing method names; "" on proceed. Valid until the next call.
extern "C" ORVANE_PLATFORM_EXPORT const char* orvaneLaunchGateDetail(void);

// The application-data folder's lock for this launch.
enum OrvaneDataFolderLockState {
  OrvaneDataFolderLockTaken = 0,
  OrvaneDataFolderLockHeldElsewhere = 1,
  // The folder cannot be locked (no lock service on its file system, no folder): nothing holds
  // it, and nothing blocks a start.
  OrvaneDataFolderLockUnavailable = 2,
};

// The facts orvaneDataFolderLockDetail answers.
enum OrvaneDataFolderLockField {
  OrvaneDataFolderLockFolder = 0,
  // Held elsewhere, as the holder wrote itself into the lock: its process id in decimal ("0"
  // when unknown), its host name, the socket where it answers a reopen.
  OrvaneDataFolderLockHolderProcess = 1,
  OrvaneDataFolderLockHolderHost = 2,
  OrvaneDataFolderLockHolderReopen = 3,
  // Unavailable: why, for the log.
  OrvaneDataFolderLockFailure = 4,
};

// Locks this host's application-data folder for the rest of the process, before anything
// writes there. Once taken or unavailable, later calls answer the same; while another process
// holds it, each call tries again and reads afresh who holds it.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneDataFolderLock(void);
// One fact of the lock as the last orvaneDataFolderLock found it, UTF-8; "" before
// orvaneDataFolderLock or for another field. Valid until the next orvaneDataFolderLock.
extern "C" ORVANE_PLATFORM_EXPORT const char* orvaneDataFolderLockDetail(int field);
// Writes `reopenSocketPath` (UTF-8) into the taken lock as where this copy answers a reopen, for
// a later start that finds the folder held; called once the socket listens. 1 when written.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneDataFolderLockNameReopenSocket(
    const char* reopenSocketPath);
// This host's application-data folder, UTF-8; "" without a data home. Valid for the life of the
// process.
extern "C" ORVANE_PLATFORM_EXPORT const char* orvaneAppDataFolder(void);

// 1 when Shift was held at the first sample of this launch.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchProbeSample(void);
// Records whether the main window's frame was restored (the first call counts).
extern "C" ORVANE_PLATFORM_EXPORT void orvaneLaunchProbeRecordMainFrameRestored(int restored);

// 1 when Shift is held on the X server's keyboard right now (read afresh, not latched).
extern "C" ORVANE_PLATFORM_EXPORT int orvaneLaunchShiftHeldNow(void);

// The native preferences of this host, as the host program reads and writes them (the plug-in
// keeps its own store on the same file and takes these changes over). Main thread only.
//
// Copies the string stored under `key` as UTF-8 into `buffer` (NUL-terminated when it fits)
// and answers its length in bytes; a length of `capacity` or more means it did not fit. -1 when
// no string is stored under the key.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneNativePreferenceString(const char* key, char* buffer,
                                                                   int capacity);
// Stores a UTF-8 string under `key`; a null `value` removes the key. The file is written a
// moment later, and at the latest by orvaneNativePreferencesClose.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneNativePreferenceSetString(const char* key,
                                                                       const char* value);
// 1 when a true Boolean (or a non-zero integer) is stored under `key`.
extern "C" ORVANE_PLATFORM_EXPORT int orvaneNativePreferenceFlag(const char* key);
// 1 when the shortcut table in use involves Fn (nothing usable stored: the Fn preset does).
extern "C" ORVANE_PLATFORM_EXPORT int orvaneShortcutsPreflightInvolvesFn(void);
// Writes what is pending and releases the host's store; called before QApplication goes.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneNativePreferencesClose(void);
// The bundle identifier of this host from its Info.json, UTF-8; "" when it has none. Valid for
// the life of the process.
extern "C" ORVANE_PLATFORM_EXPORT const char* orvaneHostBundleIdentifier(void);

// The launch-time Fn suppressor: started before the shortcut watch exists when the stored
// shortcuts use Fn, stopped at termination. On X11 no Fn key reaches the server, so neither
// installs anything.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnPreflightStart(double autoStopAfterSeconds);
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnPreflightStop(void);
// Restores the user's Fn-key system setting from its backup; Linux has no such setting.
extern "C" ORVANE_PLATFORM_EXPORT void orvaneFnBehaviorRestore(void);
