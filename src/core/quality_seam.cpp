/*
 * Answers come through one process-wide pointer that starts as null; get() reads it on each call,
 * so install() takes effect at once and null brings back the static built-in object.
 */
#include "core/quality_seam.h"

#include "core/platform_facts.h"
#include "core/web_host.h"

namespace quenlark::core {
namespace {

QualitySeam*& installed() {
    static QualitySeam* seam = nullptr;
    return seam;
}

}  // namespace

bool QualitySeam::is_web() const { return WebHost::is_web(); }

bool QualitySeam::is_mobile() const { return PlatformFacts::get().has_feature("mobile"); }

QualitySeam& QualitySeam::get() {
    static QualitySeam built_in;
    QualitySeam* seam = installed();
    return seam ? *seam : built_in;
}

void QualitySeam::install(QualitySeam* seam) { installed() = seam; }

}  // namespace quenlark::core
