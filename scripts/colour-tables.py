#!/usr/bin/python3
"""Writes the colour-map tables under data/colourmaps from matplotlib's
published tables: 256 rows of red, green, blue in 0..1 per map. Run once by
hand (python3-matplotlib); the build reads only the CSV files it writes."""
import os
import sys

import matplotlib
import numpy as np
from matplotlib._cm_listed import _viridis_data

ROWS = 256


def write(path, rows, source):
    with open(path, "w", newline="\n") as out:
        out.write(f"# {source}\n")
        out.write("red,green,blue\n")
        for red, green, blue in rows:
            out.write(f"{red:.8g},{green:.8g},{blue:.8g}\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "colourmaps")
    os.makedirs(root, exist_ok=True)
    version = matplotlib.__version__
    # Listed as published: 256 rows already.
    assert len(_viridis_data) == ROWS
    write(os.path.join(root, "viridis.csv"), _viridis_data,
          f"viridis (van der Walt, Smith; CC0), from matplotlib {version} _cm_listed.py")
    # Moreland's cool to warm, from his 33 control points, sampled at 256
    # evenly spaced places as matplotlib samples it.
    coolwarm = matplotlib.colormaps["coolwarm"].resampled(ROWS)(np.linspace(0.0, 1.0, ROWS))[:, :3]
    write(os.path.join(root, "coolwarm.csv"), coolwarm.tolist(),
          f"cool to warm (Moreland, CoolWarmFloat33), sampled by matplotlib {version} _cm.py")
    grey = [(k / (ROWS - 1),) * 3 for k in range(ROWS)]
    write(os.path.join(root, "grey.csv"), grey, "grey: black to white in even steps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
