"""Directories of files with real attributes, as the tests' fixtures: made,
read back and removed.
"""

import os
import shutil
from pathlib import Path

# Attribute bits as the tool and Windows number them.
READ_ONLY, HIDDEN, SYSTEM, DIRECTORY, ARCHIVE = 0x01, 0x02, 0x04, 0x10, 0x20
LETTERS = {"R": READ_ONLY, "H": HIDDEN, "S": SYSTEM, "A": ARCHIVE}
XATTR = "user.DOSATTRIB"

# The attributes live where the tool and Wine read them: the bits as ASCII
# "0x.." text in the extended attribute user.DOSATTRIB, and Read-only of a
# regular file also as the absence of every write permission bit. Wine reads
# only Hidden and System from the text, takes Read-only from the write bits
# (of directories too) and reports Archive on every file whatever is stored.


def attribute_bits(letters):
    return sum(LETTERS[c] for c in letters.upper())


def set_attributes(path, letters):
    """Gives path exactly the attributes named by letters (any of R, A, S, H)."""
    bits = attribute_bits(letters)
    if bits:
        os.setxattr(path, XATTR, b"0x%x" % bits)
    else:
        try:
            os.removexattr(path, XATTR)
        except OSError:
            pass
    if os.path.isfile(path):
        mode = os.stat(path).st_mode & 0o7777
        os.chmod(path, mode & ~0o222 if bits & READ_ONLY else mode | 0o200)


def stored_attributes(path):
    """The attribute bits stored for path as the native build reads them: the
    text of user.DOSATTRIB (nothing when absent), and Read-only for a
    regular file without write permission."""
    try:
        text = os.getxattr(path, XATTR).split(b"\0")[0]
        bits = int(text, 16) if text.lower().startswith(b"0x") else 0
    except OSError:
        bits = 0
    bits &= READ_ONLY | HIDDEN | SYSTEM | ARCHIVE
    if os.path.isfile(path) and not os.stat(path).st_mode & 0o222:
        bits |= READ_ONLY
    return bits


def make_tree(root, entries):
    """Creates entries under root. entries maps a relative path to its
    attribute letters, or to (letters, content bytes); a path ending in "/"
    is a directory. Attributes are applied after everything exists, deepest
    first, so a read-only directory does not stop its own filling."""
    root = Path(root)
    made = []
    for name, spec in entries.items():
        letters, content = spec if isinstance(spec, tuple) else (spec, b"")
        path = root / name
        if name.endswith("/"):
            path.mkdir(parents=True, exist_ok=True)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)
        made.append((path, letters))
    for path, letters in sorted(made, key=lambda item: -len(item[0].parts)):
        set_attributes(path, letters)
    return root


def remove_tree(root):
    """Removes a fixture or a test's working directory, whatever the tool
    did to the permissions inside."""
    for dirpath, dirnames, _ in os.walk(root):
        for name in dirnames:
            os.chmod(os.path.join(dirpath, name), 0o755)
    shutil.rmtree(root, ignore_errors=True)
