// A Qt application for the benchmarks that draw with Qt (the captions' text,
// the pictures), on the offscreen platform: no display is needed.
#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace kvx::bench {

inline void startOffscreenQt()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "kvx_bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

} // namespace kvx::bench
