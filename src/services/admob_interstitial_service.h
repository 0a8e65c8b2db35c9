#pragma once

#include <qcorotask.h>

namespace kivelo {

/// The hook where a full-screen advert may show before a video starts. The
/// desktop program shows none: the hook completes at once, saying no advert
/// was shown, so playback never waits on it.
class AdmobInterstitialService
{
public:
    static AdmobInterstitialService &instance()
    {
        static AdmobInterstitialService service;
        return service;
    }

    /// Whether an advert was shown (and closed) before this returned.
    QCoro::Task<bool> showIfAvailable() { co_return false; }

private:
    AdmobInterstitialService() = default;
};

} // namespace kivelo
