import sys; print("pixel checks: none yet")
