"""The demo game's data files in two versions, generated fast and cached outside the work tree.

Content is pattern data: a random 1 MiB block, rotated differently for every MiB of every file,
so no two MiB are alike and generating hundreds of MiB costs only the writing. Version 2 differs
from version 1 by a handful of changes: files edited in a few places (published as patches), a
file rewritten (published whole), a new file and a dropped one.

The cache key hashes this file and the size scale, so any change of the generator gives a fresh
folder; a folder is complete once its "complete" mark exists.
"""
import hashlib
import json
import os
import random
import shutil
import tempfile

MIB = 1 << 20
BLOCK = MIB

# (path, MiB at scale 1, how version 2 changes it): "same", "edit" (a few bytes changed, sent as a
# patch), "rewrite" (new content, sent whole), "new" (only in version 2), "drop" (only in 1).
FILES = [
    ("TOLV_Data/resources.assets", 128, "same"),
    ("TOLV_Data/sharedassets0.assets", 96, "rewrite"),
    ("TOLV_Data/StreamingAssets/audio.bank", 48, "same"),
    ("TOLV_Data/globalgamemanagers", 4, "edit"),
    ("TOLV_Data/Managed/Assembly-CSharp.dll", 2, "edit"),
    ("TOLV_Data/level0", 1, "drop"),
    ("TOLV_Data/level1", 1, "new"),
]
TEXT_FILES = {
    "TOLV_Data/boot.config": ("gfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\n", "edit"),
    # A name a URL cannot carry as it is: asked for percent-encoded, whole and as a patch.
    "TOLV_Data/Sound Banks/bgm #1 50%+ \u00e9.bank": ("bank=bgm\nloop=1\n", "edit"),
}


def cache_key(scale, versions):
    with open(__file__, "rb") as f:
        return hashlib.sha256(f.read() + repr((scale, versions)).encode()).hexdigest()[:16]


def write_pattern(path, size, seed):
    rng = random.Random(seed)
    block = rng.randbytes(BLOCK)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        written = 0
        index = 0
        while written < size:
            turn = (index * 7919 + seed) % BLOCK
            piece = block[turn:] + block[:turn]
            piece = piece[: size - written]
            f.write(piece)
            written += len(piece)
            index += 1


def edit_copy(source, target, seed):
    """Copies source to target with a few scattered bytes changed and a short tail appended."""
    shutil.copyfile(source, target)
    rng = random.Random(seed)
    size = os.path.getsize(target)
    with open(target, "r+b") as f:
        for _ in range(12):
            at = rng.randrange(size)
            f.seek(at)
            old = f.read(1)
            f.seek(at)
            f.write(bytes([(old[0] + 1) & 0xFF]))
        f.seek(0, os.SEEK_END)
        f.write(rng.randbytes(4096))


def file_seed(path, version):
    return int.from_bytes(hashlib.sha256(f"{path}@{version}".encode()).digest()[:4], "little")


def generate_versions(folder, scale, versions):
    """Writes folder/v1 and, with versions 2, folder/v2 (the data files of each version)."""
    v1 = os.path.join(folder, "v1")
    v2 = os.path.join(folder, "v2")
    for path, mib, change in FILES:
        size = max(1, int(mib * scale * MIB))
        first = os.path.join(v1, path)
        second = os.path.join(v2, path)
        if change != "new":
            write_pattern(first, size, file_seed(path, 1))
        if change == "drop" or versions < 2:
            continue
        os.makedirs(os.path.dirname(second), exist_ok=True)
        if change == "same":
            os.link(first, second)
        elif change == "edit":
            edit_copy(first, second, file_seed(path, 2))
        else:
            write_pattern(second, size, file_seed(path, 2))
    for path, (text, _) in TEXT_FILES.items():
        for version, folder_of in ((1, v1), (2, v2))[:versions]:
            target = os.path.join(folder_of, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8") as f:
                f.write(text + ("" if version == 1 else "demo-version=2\n"))


def edited_paths():
    return [p for p, _, c in FILES if c == "edit"] + [p for p, (_, c) in TEXT_FILES.items() if c == "edit"]


def ensure_versions(cache_root, scale, versions=2):
    """The cached folder holding v1 (and v2) for this generator and scale, made when missing.
    Made aside and renamed into place, so that programs run side by side never see half of it."""
    folder = os.path.join(cache_root, f"game-{cache_key(scale, versions)}")
    mark = os.path.join(folder, "complete")
    if os.path.exists(mark):
        return folder
    os.makedirs(cache_root, exist_ok=True)
    aside = tempfile.mkdtemp(prefix=os.path.basename(folder) + ".", dir=cache_root)
    generate_versions(aside, scale, versions)
    with open(os.path.join(aside, "complete"), "w") as f:
        json.dump({"scale": scale}, f)
    try:
        os.rename(aside, folder)
    except OSError:
        if not os.path.exists(mark):  # a half-made folder of an older generator run
            shutil.rmtree(folder, ignore_errors=True)
            os.rename(aside, folder)
        else:  # another program made it meanwhile
            shutil.rmtree(aside, ignore_errors=True)
    return folder
