#pragma once
// Release safety on the device. A hot-updated release is on trial until it has run a while after its
// start; a launch that fails (its start raises, or the process dies before confirmation) counts
// against it, and after two failures the next launch switches back to the last confirmed release
// (or the packaged one) and refuses the failed one from then on.
//
// What lives in the folder "ReleaseTrial" beside the writable bundles folder (on the same file system,
// so that kept files are links):
//   release_state.json  the release on trial, its failures, the refused releases, the last rollback
//   launch_marker       written durably before a trial release's scripts run; removed on confirmation
//                       or a clean exit, so finding it at start means the last launch died
//   ReleaseKept/        the last confirmed release's files that the newer one replaced (hard links),
//                       the names it added, and its manifest: what a rollback puts back
#include <optional>
#include <string>

namespace AssetBundles {

class ReleaseTrial {
  public:
    ReleaseTrial() = delete;

    struct Rollback {
        std::string failed;   // the refused release
        std::string running;  // the release put back (the packaged version when none was confirmed)
        std::string why;
    };

    // At launch, before the stored version is read: counts a launch that died on trial, rolls back
    // after the second failure (or finishes a rollback a kill cut short), and writes the launch marker
    // when the installed release is still on trial.
    static void AtLaunch();
    // Before an update replaces the installed `installedVersion`: makes sure the last confirmed
    // release's files are kept while the new one is unconfirmed.
    static void PrepareReplace(const std::string& installedVersion);
    // Before a stored file at `path` (bundle `name`) is replaced by the update.
    static void KeepBeforeReplace(const std::string& name, const std::string& path);
    // Puts what KeepBeforeReplace kept on disk (it does not flush each entry).
    static void FlushKept();
    // The update's commit is about to install `version`: it goes on trial.
    static void BeginTrial(const std::string& version);
    // BeginTrial's records alone, which take durable writes: a commit makes them beside the frames (nothing
    // else touches the records meanwhile) and then calls BeginTrial's in-process part, ResetRun.
    static void RecordTrial(const std::string& version);
    static void ResetRun();
    // The game's start ran: `error` is the uncaught script error of loading or starting it, if any.
    static void OnGameStarted(const std::optional<std::string>& error);
    // Once a frame: confirms the release once it has run the trial time after a clean start.
    static void Tick();
    // Confirms the release on trial now (scripts may do it as soon as they know the game works).
    static void Confirm();
    // A clean end of the process during the trial: neither a failure nor a confirmation.
    static void OnCleanExit();

    static bool IsRefused(const std::string& version);
    static std::optional<std::string> OnTrial();
    // The last rollback on this device, for scripts and the report.
    static std::optional<Rollback> LastRollback();
    // The last rollback, once, while it has not been reported (then marks it reported).
    static std::optional<Rollback> TakeUnreported();

    // A new package discards every downloaded file, and with them what is recorded about them.
    static void DropRecords();

    static constexpr const char* kRecordsFolder = "ReleaseTrial";
    static constexpr const char* kStateFile = "release_state.json";
    static constexpr const char* kMarkerFile = "launch_marker";
    static constexpr const char* kKeptFolder = "ReleaseKept";
    static constexpr int kFailuresBeforeRollback = 2;
};

}  // namespace AssetBundles
