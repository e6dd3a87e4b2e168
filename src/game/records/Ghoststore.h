#pragma once
#include <string>
#include <string_view>

class Posetrack;

/// Where ghosts are kept: one file each in the "ghosts" folder beside the store, written whole
/// or not at all, so a ghost survives a restart and a kill mid-write leaves the last one. A
/// store that lives only in memory keeps them in memory too. Main thread only.
class Ghoststore {
  public:
    /// "daily-2024-05-01": the best ride of that day's highway.
    static std::string dailyName(std::string_view date);
    /// "free-day-oneway": the best ride of a kind of free ride ("free.day.oneway").
    static std::string freeName(std::string_view race);

    /// The ghost of that name; false when there is none. A file that cannot be read as one is
    /// dropped with a log line naming it and why.
    static bool load(const std::string& name, Posetrack& out);
    /// Keeps the track as that ghost, in place of any before it; false (logged) when the disk
    /// refused it.
    static bool save(const std::string& name, const Posetrack& track);
    /// Drops the ghosts of days more than a week before `date`, nobody races them again, all
    /// but the one of `keep` (a day's road chosen to ride again).
    static void forgetDaysBefore(std::string_view date, std::string_view keep = {});

    /// The folder of the ghost files, "" when the store has none.
    static std::string folder();
    /// Forgets the ghosts kept in memory (tests).
    static void clearMemory();
};
