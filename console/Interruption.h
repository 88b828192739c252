#pragma once
// SIGINT and SIGTERM end a run cleanly: the handler only records the signal;
// the frame loop and the map writer look at the record, remove what they were
// writing and stop.

/// Makes SIGINT and SIGTERM set the record instead of ending the process; one ignored when the program starts
/// stays ignored. Call once, from main.
void recordInterruptions();

/// The signal that interrupted the run (SIGINT or SIGTERM), 0 while none came; safe from any thread.
int interruption();
