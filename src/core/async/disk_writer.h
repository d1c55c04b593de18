#pragma once

class QThreadPool;

namespace vk {

// The one thread that writes the program's small files (settings, preferences), so writes
// reach the disk one at a time, in the order they were asked for, off the UI thread.
QThreadPool& diskWriterPool();

}  // namespace vk
