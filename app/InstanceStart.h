#pragma once

#include <QString>

class SingleInstanceLock;

// What a start does when it is not the one to run: the two ends of the entry function
// besides the normal one. Both come before any application object exists.

// Another copy of this user's runs: unless started by the login entry ("-autorun"), it
// is asked to show its main window. Returns the exit code, 0.
int answerSecondStart(int argc, char** argv, const QString& lockFolder);

// The lock has no safe place: says why, in the interface's language, on the error output
// and in a message box, and returns the exit code, 1. Starting anyway would let a second
// copy run, or another user steer this one.
int refuseToStart(int argc, char** argv, const SingleInstanceLock& lock);
