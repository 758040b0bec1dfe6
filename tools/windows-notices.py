#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""Writes LICENSE.txt and THIRD-PARTY-NOTICES.txt into the folder of the
Windows zip, from the files it holds and the Debian packages they come from.

    windows-notices.py DIR VERSION LICENSE QT_PREFIX NAME=ORIGIN...

Each NAME (a path inside DIR) is a file that is not Zarp 32's own, and ORIGIN
the file it was copied or made from: a file of a Debian package, or one of
the Qt for Windows in QT_PREFIX, which tools/build-windows-qt.sh builds from
Debian's qt6-base source of the version installed here. The notices name
each such file with the package it comes from and its licence (the Qt DLLs
also with the third-party code each one holds, found by the symbols of the
unstripped ORIGIN), say
where the sources of the LGPL parts are, and end with the packages' own
copyright files from /usr/share/doc. A file of DIR that is neither Zarp 32's
own nor named, or one of no known kind, stops the script: the zip would
carry it without its notice.
"""

import fnmatch
import os
import re
import subprocess
import sys

# Zarp 32's own files in the zip, under the MIT licence of LICENSE.txt.
OWN = {"zarp32.exe", "zarp32-cli.exe", "Zarp32.hlp", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "README.txt",
       "dos/ZPASTE.COM", "dos/ZPASTE.TXT"}

# What each kind of bundled file is. The licence comes from the paragraph of
# the package's machine-readable copyright file whose Files field holds the
# pattern; a copyright file of free form gives a fixed name instead, which
# must be backed by a phrase of its text.
KINDS = [
    (r"(.*/)?(Qt6\w+|qwindows)\.dll", "Qt", {"paragraph": "*"}),
    (r"libgcc_s_\w+-1\.dll|libstdc\+\+-6\.dll", "the GCC run-time libraries",
     {"name": "GPL-3+ with the GCC Runtime Library Exception 3.1", "phrase": "GCC RUNTIME LIBRARY EXCEPTION"}),
    (r"libwinpthread-1\.dll", "winpthreads, the POSIX threads of mingw-w64",
     {"paragraph": "mingw-w64-libraries/winpthreads/*"}),
    (r"zarp32-form-[\w-]+\.ttf", "an outline copy of Wine's font MS Sans Serif, made by tools/form-fonts.py",
     {"paragraph": "*"}),
]

# Third-party code that Qt's source carries and builds into its DLLs, each
# known by a symbol it defines, with the copyright paragraph of its folder.
QT_PARTS = [
    ("PCRE2", r"pcre2_compile", "src/3rdparty/pcre2/src/*"),
    ("zlib", r"z_(inflate|deflate|crc32|adler32)", "src/3rdparty/zlib/src/*"),
    ("FreeType", r"FT_Init_FreeType", "src/3rdparty/freetype/*"),
    ("HarfBuzz", r"hb_buffer_create", "src/3rdparty/harfbuzz-ng/*"),
    ("libpng", r"png_create_read_struct", "src/3rdparty/libpng/*.c"),
    ("libjpeg", r"jpeg_CreateDecompress", "src/3rdparty/libjpeg/src/*"),
    ("double-conversion", r"double_conversion", "src/3rdparty/double-conversion/*"),
    ("md4c", r"^md_parse$", "src/3rdparty/md4c/*"),
    ("TinyCBOR", r"cbor_(encoder|parser)_init", "src/3rdparty/tinycbor/*"),
    ("the SHA-3 code (Keccak)", r"Keccak", "src/3rdparty/sha3/*"),
    ("the SHA-2 code of RFC 6234", r"SHA384Reset", "src/3rdparty/rfc6234/*"),
    ("the MD4 and MD5 code", r"md4_context|MD5Transform", "src/3rdparty/md4/*"),
    ("the easing curves of Robert Penner", r"easeInOutElastic|easeOutBounce", "src/3rdparty/easing/*"),
    ("BLAKE2 (libb2)", r"blake2b_init", None),
]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def paragraphs(text):
    """The paragraphs of a DEP-5 file, each a dict of field to value."""
    result = []
    for block in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields:
            result.append(fields)
    return result


def licence_of(copyright_text, how):
    if "paragraph" in how:
        for p in paragraphs(copyright_text):
            if how["paragraph"] in p.get("Files", "").split():
                return p["License"].splitlines()[0].strip()
        raise SystemExit(f"windows-notices: no paragraph for {how['paragraph']} in the copyright file")
    if how["phrase"] not in copyright_text:
        raise SystemExit(f"windows-notices: the copyright file does not say '{how['phrase']}'")
    return how["name"]


class Package:
    def __init__(self, name):
        self.name = name
        fmt = "${source:Package}\t${source:Version}\t${Version}"
        self.source, self.source_version, self.version = run("dpkg-query", "-W", "-f=" + fmt, name).split("\t")
        self.copyright_path = f"/usr/share/doc/{name}/copyright"
        with open(self.copyright_path, encoding="utf-8") as f:
            self.copyright = f.read()


def package_of(origin, qt_prefix, packages):
    real = os.path.realpath(origin)
    if real.startswith(os.path.realpath(qt_prefix) + os.sep):
        # Built here from the source of the Qt that Debian installs here.
        name = "libqt6core6"
    else:
        owner = None
        for path in (origin, real, "/usr" + real, real.removeprefix("/usr")):
            try:
                owner = run("dpkg", "-S", path).split(":", 1)[0]
                break
            except subprocess.CalledProcessError:
                continue
        if owner is None:
            raise SystemExit(f"windows-notices: no Debian package holds {origin}")
        name = owner
    if name not in packages:
        packages[name] = Package(name)
    return packages[name]


def defined_symbols(path):
    out = run("x86_64-w64-mingw32-nm", "--defined-only", path)
    return [line.split()[-1] for line in out.splitlines() if len(line.split()) >= 3]


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__)
    folder, version, licence_file, qt_prefix = sys.argv[1:5]
    named = dict(arg.split("=", 1) for arg in sys.argv[5:])

    present = set()
    for base, _, files in os.walk(folder):
        for f in files:
            present.add(os.path.relpath(os.path.join(base, f), folder))
    strays = sorted(present - OWN - set(named))
    if strays:
        raise SystemExit("windows-notices: the zip holds files of no stated origin: " + ", ".join(strays))
    missing = sorted(set(named) - present)
    if missing:
        raise SystemExit("windows-notices: named but not in the folder: " + ", ".join(missing))

    packages = {}
    rows, lgpl = [], {}
    for name in sorted(named, key=str.lower):
        kind = next((k for k in KINDS if re.fullmatch(k[0], name)), None)
        if kind is None:
            raise SystemExit(f"windows-notices: {name} is of no known kind; say what it is and its licence")
        package = package_of(named[name], qt_prefix, packages)
        licence = licence_of(package.copyright, kind[2])
        what = kind[1]
        if what == "Qt":
            what = f"Qt {package.version.split('+')[0]}"
        if what.startswith("Qt"):
            origin = (f"    built here from Debian's source package {package.source} {package.source_version},"
                      f"\n    whose copyright file is that of {package.name}")
        else:
            origin = (f"    from the Debian package {package.name} {package.version}\n"
                      f"    (source package {package.source} {package.source_version})")
        row = [name, f"    {what}", origin, f"    licence: {licence}"]
        if what.startswith("Qt"):
            symbols = defined_symbols(named[name])
            holds = []
            for part, marker, pattern in QT_PARTS:
                if any(re.search(marker, s) for s in symbols):
                    if pattern:
                        holds.append(f"{part} ({licence_of(package.copyright, {'paragraph': pattern})})")
                    else:
                        holds.append(f"{part} (CC0-1.0, OpenSSL or Apache-2.0, by its own files; Debian's"
                                     " copyright file gives it no paragraph)")
            if holds:
                row.append("    also holds code of:")
                row += [f"        {h}" for h in holds]
        rows.append("\n".join(row))
        if "LGPL" in licence:
            lgpl.setdefault(package.source + " " + package.source_version, []).append(name)

    out = []
    title = f"Zarp 32 {version} for Windows: third-party notices"
    out += [title, "=" * len(title), ""]
    out.append(
        "Zarp 32 itself (zarp32.exe, zarp32-cli.exe and Zarp32.hlp) is under the MIT\n"
        "licence, whose text is LICENSE.txt. Every other file of this folder was taken\n"
        "or made from a package of Debian 12. Each is named below with the package it\n"
        "comes from and its licence; the packages' own copyright files, as Debian ships\n"
        "them, follow at the end and give the full texts and the holders.\n")
    out += ["Files", "-----", ""]
    out.append("\n\n".join(rows) + "\n")
    out += ["Sources of the LGPL parts", "-------------------------", ""]
    for source, files in sorted(lgpl.items()):
        name, ver = source.split(" ")
        out.append(
            f"{', '.join(files)}:\n"
            f"    made from Debian's source package {name}, version {ver}. On Debian 12 with\n"
            f"    source lists: apt-get source {name}={ver}\n"
            f"    Or from the archive of every Debian upload:\n"
            f"    https://snapshot.debian.org/package/{name}/{ver}/\n")
    if any("libqt6core6" == p for p in packages):
        out.append(
            "The Qt DLLs are that source as dpkg-source unpacks it, with Debian's own\n"
            "patches and no others, built with the options in tools/build-windows-qt.sh\n"
            "of Zarp 32's sources. Zarp 32 loads them as DLLs, so they can be replaced\n"
            "by another build of the same Qt version.\n")
    if any(re.fullmatch(KINDS[3][0], n) for n in named):
        out.append(
            "The zarp32-form-*.ttf fonts are made from Wine's ms_sans_serif.ttf by\n"
            "tools/form-fonts.py of Zarp 32's sources, and are under the font's licence.\n")
    out += ["Copyright files", "---------------", ""]
    for package in sorted(packages.values(), key=lambda p: p.name):
        head = f"{package.copyright_path} (of {package.name} {package.version})"
        out += [head, "~" * len(head), "", package.copyright.rstrip("\n"), ""]

    def write(name, text):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(text)

    write("THIRD-PARTY-NOTICES.txt", "\n".join(out))
    with open(licence_file, encoding="utf-8") as f:
        write("LICENSE.txt", f.read())


if __name__ == "__main__":
    main()
