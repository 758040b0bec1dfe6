#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

"""Checks the Windows programs and the Windows zip as a Windows user gets them.

    check_windows.py exe FILE.exe...   the subsystem, icon, version resource
                                       and, for zarp32.exe, the manifest
    check_windows.py zip FILE.zip      the zip's files, licence, notices and
                                       readme, and both programs in it
    check_windows.py notices           tools/windows-notices.py on a folder of
                                       the system's own mingw-w64 DLLs and a
                                       font, without a Qt for Windows
    check_windows.py sources           tools/build-windows-qt.sh adds the
                                       source lists only where none are

Prints one line a check and exits 1 if any failed.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
failures = 0


def check(what, ok, detail=""):
    global failures
    if ok:
        print(f"ok: {what}")
    else:
        failures += 1
        print(f"FAILED: {what}" + (f": {detail}" if detail else ""))
    return ok


def run(*command, binary=False):
    return subprocess.run(command, check=True, capture_output=True, text=not binary).stdout


def project_version():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    return re.search(r"project\(Zarp32 VERSION ([0-9.]+)", text).group(1)


def version_strings(data):
    """The fixed version numbers and the strings of a VS_VERSIONINFO resource."""

    def walk(offset, end, out):
        while offset + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                break
            key_end = offset + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[offset + 6:key_end].decode("utf-16le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO":
                signature, _, ms, ls = struct.unpack_from("<IIII", data, value)
                out["#signature"] = signature
                out["#file"] = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
                children = (value + value_length + 3) & ~3
            elif kind == 1 and value_length:
                # A string; its length counts UTF-16 units with the closing NUL.
                out[key] = data[value:value + 2 * value_length].decode("utf-16le").rstrip("\0")
                children = offset + length
            else:
                children = (value + value_length + 3) & ~3
            walk(children, offset + length, out)
            offset = (offset + length + 3) & ~3

    out = {}
    walk(0, len(data), out)
    return out


def check_exe(path, name=None):
    name = name or os.path.basename(path)
    windowed = name == "zarp32.exe"
    version = project_version()
    headers = run("x86_64-w64-mingw32-objdump", "-p", path)
    subsystem = re.search(r"^Subsystem\s+([0-9a-f]+)", headers, re.M)
    want = 2 if windowed else 3
    check(f"{name}: a Windows {'GUI' if windowed else 'console'} program",
          subsystem and int(subsystem.group(1), 16) == want, subsystem.group(0) if subsystem else "no subsystem")

    resources = run("wrestool", "-l", path)
    check(f"{name}: carries an icon", "type=group_icon" in resources, resources)
    with tempfile.TemporaryDirectory() as tmp:
        ico = os.path.join(tmp, "icon.ico")
        with open(ico, "wb") as f:
            f.write(run("wrestool", "-x", "--type=14", path, binary=True))
        sizes = set(re.findall(r"--width=(\d+)", run("icotool", "-l", ico)))
        check(f"{name}: the icon at 16, 32, 48 and 256 pixels", {"16", "32", "48", "256"} <= sizes,
              f"sizes {sorted(sizes)}")

    info = version_strings(run("wrestool", "-x", "--raw", "--type=16", path, binary=True))
    major, minor = (int(x) for x in version.split("."))
    check(f"{name}: the version resource's numbers are {major}.{minor}.0.0",
          info.get("#signature") == 0xFEEF04BD and info.get("#file") == (major, minor, 0, 0), str(info.get("#file")))
    stem = name[:-len(".exe")]
    for key, wanted in [("ProductName", "Zarp 32"), ("FileVersion", version), ("ProductVersion", version),
                        ("OriginalFilename", name), ("InternalName", stem)]:
        check(f"{name}: {key} is '{wanted}'", info.get(key) == wanted, repr(info.get(key)))
    check(f"{name}: the copyright names the contributors and the licence",
          re.fullmatch(r"Copyright \(c\) \d{4} Zarp 32 contributors\. MIT License\.", info.get("LegalCopyright", "")),
          repr(info.get("LegalCopyright")))
    check(f"{name}: it describes itself", bool(info.get("FileDescription")))

    has_manifest = re.search(r"--type=24 --name=1 ", resources) is not None
    if not windowed:
        check(f"{name}: no manifest of its own", not has_manifest)
        return
    if not check(f"{name}: carries its manifest", has_manifest, resources):
        return
    text = run("wrestool", "-x", "--raw", "--type=24", "--name=1", path, binary=True).decode("utf-8")
    try:
        manifest = ET.fromstring(text)
    except ET.ParseError as e:
        check(f"{name}: the manifest is XML", False, str(e))
        return

    def all_named(tag):
        return [e for e in manifest.iter() if e.tag.rsplit("}", 1)[-1] == tag]

    def value(tag):
        found = all_named(tag)
        return found[0].text.strip() if found and found[0].text else None

    check(f"{name}: per-monitor DPI awareness (v2)", value("dpiAwareness") == "PerMonitorV2", value("dpiAwareness"))
    check(f"{name}: per-monitor DPI awareness for older systems", value("dpiAware") == "true/pm", value("dpiAware"))
    check(f"{name}: the UTF-8 code page", value("activeCodePage") == "UTF-8", value("activeCodePage"))
    controls = [e for e in all_named("assemblyIdentity") if e.get("name") == "Microsoft.Windows.Common-Controls"]
    check(f"{name}: the common controls 6", controls and controls[0].get("version") == "6.0.0.0")
    own = all_named("assemblyIdentity")[0]
    check(f"{name}: the manifest's version is {major}.{minor}.0.0", own.get("version") == f"{major}.{minor}.0.0",
          own.get("version"))
    check(f"{name}: runs as the user who starts it",
          any(e.get("level") == "asInvoker" for e in all_named("requestedExecutionLevel")))


def notices_sections(text):
    """The file entries of THIRD-PARTY-NOTICES.txt: name -> its lines."""
    files = text.split("\nFiles\n-----\n", 1)[1].split("\nSources of the LGPL parts\n", 1)[0]
    entries = {}
    for block in files.strip().split("\n\n"):
        lines = block.splitlines()
        entries[lines[0]] = lines[1:]
    return entries


def check_notices(folder, expected):
    """The notices in FOLDER name each file of EXPECTED with its licence."""
    text = open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), "rb").read().decode("utf-8")
    check("the notices have Windows line ends", "\n" not in text.replace("\r\n", ""))
    text = text.replace("\r\n", "\n")
    entries = notices_sections(text)
    check("the notices name each bundled DLL and font, and nothing else", set(entries) == set(expected),
          f"named {sorted(entries)}, bundled {sorted(expected)}")
    lgpl_part = text.split("\nSources of the LGPL parts\n", 1)[1].split("\nCopyright files\n", 1)[0]
    for name, lines in sorted(entries.items()):
        licence = next((l.split(":", 1)[1].strip() for l in lines if l.strip().startswith("licence:")), "")
        check(f"notices: {name} with its licence", bool(licence), "\n".join(lines))
        package = re.search(r"(?:the Debian package|copyright file is that of) (\S+)", "\n".join(lines))
        if check(f"notices: {name} with the package it comes from", package is not None):
            check(f"notices: the copyright file of {package.group(1)} follows",
                  f"\n/usr/share/doc/{package.group(1)}/copyright (of " in text)
        if "LGPL" in licence:
            check(f"notices: where the source of {name} is", re.search(
                r"^(?:.*[ ,])?" + re.escape(name) + r"(?:,.*)?:\n\s+made from Debian's source package \S+, version \S+\..*\n"
                r".*apt-get source \S+=\S+\n.*\n\s+https://snapshot\.debian\.org/package/\S+/\S+/$",
                lgpl_part, re.M) is not None)
    license_txt = open(os.path.join(folder, "LICENSE.txt"), "rb").read().decode("utf-8")
    check("LICENSE.txt is the project's licence", license_txt.replace("\r\n", "\n") ==
          open(os.path.join(ROOT, "LICENSE"), encoding="utf-8").read())
    return entries


def check_zip(path):
    version = project_version()
    top = f"zarp32-{version}-windows-x64/"
    with zipfile.ZipFile(path) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        with tempfile.TemporaryDirectory() as tmp:
            z.extractall(tmp)
            check("the zip holds one folder", all(n.startswith(top) for n in names), str(names))
            folder = os.path.join(tmp, top)
            inside = {n[len(top):] for n in names if n.startswith(top)}
            for wanted in ["zarp32.exe", "zarp32-cli.exe", "Zarp32.hlp", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt",
                           "README.txt", "platforms/qwindows.dll"]:
                check(f"the zip holds {wanted}", wanted in inside)
            bundled = {n for n in inside if n.lower().endswith((".dll", ".ttf"))}
            check("the zip holds the Qt DLLs, the run-time DLLs and the fonts",
                  {"Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "libstdc++-6.dll", "libwinpthread-1.dll"} <= bundled
                  and any(n.endswith(".ttf") for n in bundled), str(sorted(bundled)))
            if {"THIRD-PARTY-NOTICES.txt", "LICENSE.txt"} <= inside:
                entries = check_notices(folder, bundled)
                qt = "\n".join(entries.get("Qt6Gui.dll", []))
                for part in ("FreeType", "HarfBuzz", "libpng"):
                    check(f"notices: Qt6Gui.dll holds {part}", part in qt, qt)
                check("notices: Qt6Core.dll holds PCRE2 and zlib",
                      all(p in "\n".join(entries.get("Qt6Core.dll", [])) for p in ("PCRE2", "zlib")))
            if "README.txt" in inside:
                readme = open(os.path.join(folder, "README.txt"), "rb").read().decode("utf-8")
                check("README.txt has Windows line ends", "\n" not in readme.replace("\r\n", ""))
                check(f"README.txt names version {version} and says how to start both programs",
                      version in readme and "double click" in readme and "zarp32-cli cut" in readme
                      and "LICENSE.txt" in readme and "THIRD-PARTY-NOTICES.txt" in readme)
            for exe in ("zarp32.exe", "zarp32-cli.exe"):
                if exe in inside:
                    check_exe(os.path.join(folder, exe), exe)


def check_notices_generator():
    """The generator on the system's mingw-w64 DLLs and a copy of the font."""
    gcc = os.path.dirname(run("x86_64-w64-mingw32-g++-posix", "-print-libgcc-file-name").strip())
    origins = {"libstdc++-6.dll": os.path.join(gcc, "libstdc++-6.dll"),
               "libgcc_s_seh-1.dll": os.path.join(gcc, "libgcc_s_seh-1.dll"),
               "libwinpthread-1.dll": "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll",
               "zarp32-form-13.ttf": "/usr/share/wine/fonts/ms_sans_serif.ttf"}
    generator = os.path.join(ROOT, "tools", "windows-notices.py")
    with tempfile.TemporaryDirectory() as tmp:
        for name, origin in origins.items():
            shutil.copy(origin, os.path.join(tmp, name))
        open(os.path.join(tmp, "zarp32-cli.exe"), "wb").close()
        args = [f"{n}={o}" for n, o in origins.items()]
        command = ["python3", generator, tmp, project_version(), os.path.join(ROOT, "LICENSE"), "/nonexistent"]
        done = subprocess.run(command + args, capture_output=True, text=True)
        if not check("the notices are made", done.returncode == 0, done.stderr):
            return
        entries = check_notices(tmp, set(origins))
        licences = {n: " ".join(l for l in lines if "licence:" in l) for n, lines in entries.items()}
        check("notices: the GCC run-time library exception", "Runtime Library Exception" in licences["libstdc++-6.dll"])
        check("notices: Wine's font under the LGPL", "LGPL-2.1" in licences["zarp32-form-13.ttf"])
        # A file of the folder that no one says where it came from stops the notices.
        open(os.path.join(tmp, "extra.dll"), "wb").close()
        done = subprocess.run(command + args, capture_output=True, text=True)
        check("a DLL of no stated origin stops the notices",
              done.returncode != 0 and "extra.dll" in done.stderr, done.stderr)
        # So does a file of no known kind, even with its origin.
        done = subprocess.run(command + args + [f"extra.dll={origins['libstdc++-6.dll']}"],
                              capture_output=True, text=True)
        check("a DLL of no known kind stops the notices", done.returncode != 0 and "no known kind" in done.stderr,
              done.stderr)


def check_source_lists():
    """tools/build-windows-qt.sh adds the source lists it needs only where apt
    has none, and says what it adds."""
    script = os.path.join(ROOT, "tools", "build-windows-qt.sh")
    binary = ("Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\n"
              "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n")
    with tempfile.TemporaryDirectory() as etc:
        os.makedirs(os.path.join(etc, "sources.list.d"))
        with open(os.path.join(etc, "sources.list.d", "debian.sources"), "w") as f:
            f.write(binary)

        def add():
            return subprocess.run(["bash", script, "--source-lists"], env=dict(os.environ, ZARP_APT_ETC=etc),
                                  capture_output=True, text=True)

        added = os.path.join(etc, "sources.list.d", "zarp32-sources.sources")
        done = add()
        wanted = binary.replace("Types: deb\n", "Types: deb-src\n")
        written = open(added).read() if os.path.exists(added) else ""
        check("source lists: added where apt has none", done.returncode == 0 and written == wanted,
              done.stdout + done.stderr + written)
        check("source lists: what is added is printed first",
              "Adding" in done.stdout and all("    " + line in done.stdout for line in wanted.splitlines()),
              done.stdout)
        again = add()
        check("source lists: not added a second time",
              again.returncode == 0 and "none added" in again.stdout and open(added).read() == written
              and sorted(os.listdir(os.path.join(etc, "sources.list.d"))) == ["debian.sources", "zarp32-sources.sources"],
              again.stdout)
        os.remove(added)
        with open(os.path.join(etc, "sources.list"), "w") as f:
            f.write("deb-src http://deb.debian.org/debian bookworm main\n")
        other = add()
        check("source lists: none added beside a deb-src line of the machine's own",
              other.returncode == 0 and not os.path.exists(added) and "none added" in other.stdout, other.stdout)


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("exe", "zip", "notices", "sources"):
        raise SystemExit(__doc__)
    if sys.argv[1] == "exe":
        for path in sys.argv[2:]:
            check_exe(path)
    elif sys.argv[1] == "zip":
        check_zip(sys.argv[2])
    elif sys.argv[1] == "notices":
        check_notices_generator()
    else:
        check_source_lists()
    if failures:
        print(f"{failures} Windows check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
