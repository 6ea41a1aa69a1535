"""The maker's endpoints on 127.0.0.1, for the tests and the demo.

Run with `python3 -m orvsim` (see orvsim/simulator.py for the control API)
or through testing/simulator/simulatorctl.
"""
