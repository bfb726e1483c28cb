#!/usr/bin/env python3
"""Builds one texture atlas pack with the atlas tool and holds it to the page count its drawing program gave: the
content build lists the pages of the archive before anything is drawn, so a pack that needs another number of
pages is an error that says what to write, not a page missing from (or left over in) the archive.

usage: make_atlas.py ATLAS_TOOL DESCRIPTION OUTPUT PAGES
  writes OUTPUT_atlaspack.xml and OUTPUT_00.png ... (PAGES pages) from the atlas description DESCRIPTION
"""

import os
import re
import subprocess
import sys


def main(argv):
    if len(argv) != 5 or not argv[4].isdigit():
        sys.stderr.write(__doc__)
        return 2
    tool, description, output, pages = argv[1], argv[2], argv[3], int(argv[4])
    result = subprocess.run([tool, "build", description, output])
    if result.returncode != 0:
        return result.returncode
    with open(output + "_atlaspack.xml", encoding="utf-8") as f:
        found = re.search(r'atlas_count="(\d+)"', f.read())
    count = int(found.group(1)) if found else 0
    if count != pages:
        sys.stderr.write("%s: the pack %s needs %d page(s), its drawing program says %d: give it %d\n"
                         % (description, output, count, pages, count))
        # Nothing half made stays behind to look up to date.
        for name in [output + "_atlaspack.xml"] + ["%s_%02d.png" % (output, n) for n in range(max(count, pages))]:
            if os.path.exists(name):
                os.remove(name)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
