#pragma once
// SIGINT, SIGTERM and SIGHUP end a run cleanly: the first only sets a record,
// which the frame loop and the map writer look at to remove what they were
// writing and stop; a second ends the process at once, removing the partial
// map file if one is open.

#include <string>

/// Makes SIGINT, SIGTERM and SIGHUP set the record instead of ending the process; one ignored when the program
/// starts stays ignored. Call once, from the main thread, before any other thread exists.
void recordInterruptions();

/// The first signal that interrupted the run (SIGINT, SIGTERM or SIGHUP), 0 while none came; safe from any thread.
/// Later signals never replace it: a second one ends the process with status 128 plus this number.
int interruption();

/// "SIGINT", "SIGTERM", "SIGHUP", or "signal" for any other number.
const char* interruptionName(int signal);

/// Replaces the last six characters of name (a template's XXXXXX) by letters and digits from the kernel's random
/// source.
void drawPartialName(std::string& name);

/// Creates the partial file of a map and publishes its name, so that a second interruption removes it: name is a
/// template ending in XXXXXX, which draw makes six unpredictable letters and digits, drawn afresh on a clash; the
/// file is created exclusively with mode 0666, less what the umask or the folder's default ACL takes, and name
/// receives its name. An existing file is never opened. One partial file at a time, main thread only. Returns the
/// open descriptor, or -1 with errno set (EINVAL for a name without the XXXXXX, ENAMETOOLONG for one of PATH_MAX or
/// more, EEXIST when 100 draws all clashed).
int createPartialFile(std::string& name, void (*draw)(std::string& name) = drawPartialName);

/// Renames the partial file to target; from then on no interruption touches either name. 0, or the errno value
/// of the failure (the partial file then stays published).
int renamePartialFile(const std::string& target);

/// Removes the partial file (one already gone counts as removed); no interruption touches the name afterwards.
/// 0, or the errno value of the failure: the file is then left, as partialFileLeft tells.
int removePartialFile();

/// True when a partial file could not be removed, with its name and the errno value of the failure.
bool partialFileLeft(std::string& name, int& error);
