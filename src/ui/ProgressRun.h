// Long work behind a progress dialog: run on a thread of its own while the
// window stays drawn, told how far it is, stopped by Cancel.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;

namespace kvx::ui {

// Says how far the work is: `done` of `count`, and what it is doing.
using ProgressTell = std::function<void(std::uint64_t done, std::uint64_t count, const QString& label)>;

// Shows a window-modal dialog (named `objectName`, titled `title`, saying
// `label` at first) over `parent` and runs `work` on a thread of its own
// until it returns; Cancel sets the flag `work` is given. `work` must not
// throw, and must stop soon once the flag is set.
void runWithProgress(QWidget& parent, const QString& objectName, const QString& title, const QString& label,
    const std::function<void(const ProgressTell& tell, const std::atomic<bool>& cancelled)>& work);

} // namespace kvx::ui
