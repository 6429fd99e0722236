#pragma once

namespace quenlark::core {

/// What automatic quality asks of the browser and phone adaptation: whether this is a web build or a
/// native phone, the frame rate the web frame pacing aims at, and its one-time cap of a fast display.
/// The desktop answers not web, not a phone, 60 FPS and no cap. The web runtime installs its own
/// answers while it lives; tests install fakes.
class QualitySeam {
public:
    virtual ~QualitySeam() = default;

    /// A web build (`is_web` of WebHost).
    virtual bool is_web() const;
    /// A native phone build (the platform's "mobile" feature tag).
    virtual bool is_mobile() const;
    /// The frame rate the current frame pacing gives when not idle.
    virtual double target_fps() const { return 60.0; }
    /// Caps a browser on a display above 75 Hz to about 60 FPS, once; false when it did nothing.
    virtual bool cap_auto_fps() { return false; }

    /// The installed answers, else the built-in ones.
    static QualitySeam& get();
    /// Installs answers (not owned; null goes back to the built-in ones). The installer removes them
    /// before it dies.
    static void install(QualitySeam* seam);
};

}  // namespace quenlark::core
