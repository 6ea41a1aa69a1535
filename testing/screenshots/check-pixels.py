#!/usr/bin/env python3
"""The few pixels of the screenshots that show real faults: a progress fill
of the wrong length, picture-button states that look alike, a hidden
message-box button still drawn, a shadow that is not there.

  check-pixels.py FOLDER
"""
import os
import subprocess
import sys


def pixel(path, x, y):
    raw = subprocess.run(["convert", path, "-crop", f"1x1+{x}+{y}", "+repage", "-depth", "8",
                          "rgb:-"], check=True, capture_output=True).stdout
    return tuple(raw[:3])


def near(a, b, tolerance=6):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def main(folder):
    shot = lambda name: os.path.join(folder, name + ".png")
    failures = []

    def check(ok, text):
        print(("ok      " if ok else "FAILED  ") + text)
        if not ok:
            failures.append(text)

    # Bars 340 pixels wide from x 70, at rows 35, 75 and 115: 0, 20 and 75 percent.
    progress = shot("progress")
    track = pixel(progress, 400, 115)
    check(near(pixel(progress, 240, 35), track), "progress 0%: only the track")
    check(not near(pixel(progress, 100, 75), track), "progress 20%: filled at 9%")
    check(near(pixel(progress, 150, 75), track), "progress 20%: the track after 24%")
    check(not near(pixel(progress, 300, 115), track), "progress 75%: filled at 68%")

    # Four 128 x 40 buttons: normal, hover, pressed, disabled.
    buttons = shot("buttons")
    faces = [pixel(buttons, x + 8, y + 20) for x, y in ((20, 20), (220, 20), (20, 76), (220, 76))]
    check(all(not near(faces[i], faces[j]) for i in range(4) for j in range(i + 1, 4)),
          "picture button: four different states")

    # The message box (captured with 24 pixels around it): a confirmation
    # with an empty cancel text shows no cancel button there.
    cancel_at = (24 + 294 + 38, 24 + 143 + 4)
    check(not near(pixel(shot("message"), *cancel_at), pixel(shot("confirm"), *cancel_at)),
          "message box: the cancel button is hidden in the confirmation")

    # The composed shadow: darker than the backdrop beside the window, none
    # far from it.
    shadow = shot("shadow-composed")
    beside = pixel(shadow, 19 + 5 + 300 + 2, 19 + 3 + 90)
    check(sum(beside) < 3 * 250, "shadow: falls beside the window's right edge")
    check(pixel(shadow, 2, 2) == (255, 255, 255), "shadow: none far from the window")

    # The frame our UI library builds: the bar 361 pixels wide from x 132
    # at row 342 to 350, at 42 percent; the end view covers the slide show.
    frame = shot("sites-frame")
    track = pixel(frame, 480, 346)
    check(not near(pixel(frame, 140, 346), track), "library frame: progress filled at 2%")
    check(not near(pixel(frame, 270, 346), track), "library frame: progress filled at 38%")
    check(near(pixel(frame, 300, 346), track), "library frame: only the track at 46%")
    check(not near(pixel(shot("sites-frame-end"), 140, 346), pixel(frame, 140, 346)),
          "library frame: no progress bar in the end view")

    if failures:
        sys.exit(f"screenshots: {len(failures)} pixel check(s) failed")
    print("screenshots: pixel checks passed")


if __name__ == "__main__":
    main(sys.argv[1])
