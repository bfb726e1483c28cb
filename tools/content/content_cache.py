#!/usr/bin/env python3
"""The content build's cache of rendered files, shared by every checkout of the user, as the compiler cache is.

A picture, a sound or a tune costs far more to render than to look up: each is kept under a key made of everything
it is made from (the bytes of its sources and scripts, the command without its paths, the tools' identities), so
that a fresh clone of sources built before takes its files from the cache. The cache lives in
$QUILLORY_CONTENT_CACHE, else $XDG_CACHE_HOME/quillory/content (~/.cache/quillory/content); QUILLORY_CONTENT_CACHE=off
turns it off. It holds at most MAX_ENTRIES files: the least recently used go first.

As a program it runs one command that writes one file, through the cache:
  content_cache.py run OUT --keys FILE... [--tools PROGRAM...] -- COMMAND...
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

MAX_ENTRIES = 40000
PRUNE_TO = 30000


def cache_dir():
    """The cache's folder, or None when it is turned off."""
    folder = os.environ.get("QUILLORY_CONTENT_CACHE")
    if folder == "off":
        return None
    if not folder:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        folder = os.path.join(base, "quillory", "content")
    return folder


def tool_identity(program):
    """What names a tool's version well enough and cheaply: its resolved path, size and modification time."""
    path = shutil.which(program) or program
    try:
        info = os.stat(path)
    except OSError:
        return ("missing " + program).encode()
    return ("%s %d %d" % (os.path.realpath(path), info.st_size, int(info.st_mtime))).encode()


def make_key(files=(), texts=(), tools=()):
    digest = hashlib.sha256()
    for name in files:
        with open(name, "rb") as f:
            data = f.read()
        digest.update(b"file %d\n" % len(data))
        digest.update(data)
    for text in texts:
        data = text.encode() if isinstance(text, str) else text
        digest.update(b"text %d\n" % len(data))
        digest.update(data)
    for program in tools:
        digest.update(b"tool ")
        digest.update(tool_identity(program))
        digest.update(b"\n")
    return digest.hexdigest()


def _entry(folder, key):
    return os.path.join(folder, key[:2], key[2:])


def fetch(key, out):
    """Copies the cached file of the key to out; whether there was one."""
    folder = cache_dir()
    if not folder:
        return False
    entry = _entry(folder, key)
    try:
        _copy_replacing(entry, out)
        os.utime(entry)  # the least recently used go first
    except OSError:
        return False
    return True


def store(key, path):
    """Keeps a copy of the file under the key. A cache that cannot be written is no fault of the build."""
    folder = cache_dir()
    if not folder:
        return
    entry = _entry(folder, key)
    try:
        os.makedirs(os.path.dirname(entry), exist_ok=True)
        _copy_replacing(path, entry)
    except OSError:
        return
    _prune_now_and_then(folder, key)


def _file_mode():
    """The mode an ordinary new file gets under the process's umask (mkstemp's own is private, 0600)."""
    mask = os.umask(0)
    os.umask(mask)
    return 0o666 & ~mask


def _copy_replacing(source, target):
    # Written beside the target and renamed over it: a reader never sees half a file.
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(target) or ".", prefix=".part-")
    try:
        with os.fdopen(handle, "wb") as out, open(source, "rb") as data:
            shutil.copyfileobj(data, out)
        os.chmod(temporary, _file_mode())
        os.replace(temporary, target)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def _prune_now_and_then(folder, key):
    # About one store in 256 counts the entries, so that counting costs little.
    if key[:2] != "00":
        return
    entries = []
    for sub in os.scandir(folder):
        if sub.is_dir():
            for item in os.scandir(sub.path):
                if not item.name.startswith(".part-"):
                    entries.append((item.stat().st_mtime, item.path))
    if len(entries) <= MAX_ENTRIES:
        return
    entries.sort()
    for _, path in entries[: len(entries) - PRUNE_TO]:
        try:
            os.unlink(path)
        except OSError:
            pass


def run(argv):
    if len(argv) < 2 or "--" not in argv:
        raise SystemExit(__doc__)
    out = argv[0]
    options, command = argv[1 : argv.index("--")], argv[argv.index("--") + 1 :]
    files, tools, target = [], [], None
    for item in options:
        if item in ("--keys", "--tools"):
            target = files if item == "--keys" else tools
        elif target is None:
            raise SystemExit("content_cache.py: a key file or tool before --keys or --tools: " + item)
        else:
            target.append(item)
    # The command without the paths, which differ from checkout to checkout: the key files stand for themselves.
    shape = [("@OUT" if word == out else "@KEY%d" % files.index(word) if word in files else os.path.basename(word))
             for word in command]
    key = make_key(files, ["\0".join(shape)], tools)
    if fetch(key, out):
        return 0
    status = subprocess.run(command).returncode
    if status == 0 and os.path.isfile(out):
        store(key, out)
    return status


def main(argv):
    if argv[:1] == ["run"]:
        return run(argv[1:])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
