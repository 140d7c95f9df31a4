#pragma once

class QProcess;

// Ends a program a test started: asked to quit first (it saves its settings then), killed
// when it has not gone within ten seconds. Nothing happens when it is not running.
void endProcess(QProcess& process);
