#!/usr/bin/env python3
"""The pilot that flew examples/flights/c172p.csv: flies FlightGear's c172p
through its property server (fgfs --telnet=PORT) on a schedule of bank,
pitch, throttle and flaps, by simple proportional control of the aileron and
elevator. Standard library only.

    python3 examples/flightgear/pilot.py 5401

The schedule runs on FlightGear's own clock (/sim/time/elapsed-sec), from
the moment the pilot starts.
"""

import socket
import sys
import time

# (seconds from the start, bank degrees right, pitch degrees up, throttle, flaps)
SCHEDULE = [
    (0, 0, 2, 0.75, 0.0),      # level off, flaps up
    (25, 0, 7, 1.0, 0.0),      # climb
    (60, 20, 6, 1.0, 0.0),     # climbing right turn
    (100, 0, 1, 0.7, 0.0),     # level cruise
    (130, -20, -3, 0.35, 0.0),  # descending left turn
    (170, 0, -3, 0.35, 0.33),  # straight descent, first notch of flaps
    (200, 0, 0, 0.35, 0.33),
]


class Properties:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.file = self.socket.makefile("rwb", buffering=0)
        self.file.write(b"data\r\n")

    def get(self, path):
        self.file.write(f"get {path}\r\n".encode())
        return float(self.file.readline().decode().strip() or 0)

    def set(self, path, value):
        self.file.write(f"set {path} {value}\r\n".encode())


def target(seconds):
    current = SCHEDULE[0]
    for step in SCHEDULE:
        if step[0] <= seconds:
            current = step
    return current


def clamp(value, low, high):
    return max(low, min(high, value))


def main():
    props = Properties(int(sys.argv[1]))
    start = props.get("/sim/time/elapsed-sec")
    end = SCHEDULE[-1][0] + 20
    while True:
        seconds = props.get("/sim/time/elapsed-sec") - start
        if seconds > end:
            break
        _, bank, pitch, throttle, flaps = target(seconds)
        roll = props.get("/orientation/roll-deg")
        attitude = props.get("/orientation/pitch-deg")
        props.set("/controls/flight/aileron", round(clamp(0.02 * (bank - roll), -0.4, 0.4), 3))
        props.set("/controls/flight/elevator", round(clamp(-0.05 * (pitch - attitude), -0.5, 0.5), 3))
        props.set("/controls/engines/engine[0]/throttle", throttle)
        props.set("/controls/flight/flaps", flaps)
        print(f"{seconds:6.1f} s  bank {roll:6.1f} -> {bank:4}  pitch {attitude:5.1f} -> {pitch:3}", flush=True)
        time.sleep(0.2)


if __name__ == "__main__":
    main()
