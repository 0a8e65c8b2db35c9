#!/usr/bin/env python3
"""Checks what installing the app puts on disk.

  check_install.py CONFIG install
      installs the build (cmake --install) into a temporary prefix and checks it
  check_install.py CONFIG deb PACKAGE.deb [--run]
      checks the package's file list, unpacks it and checks the files, and its
      Depends line; with --run also starts the unpacked program (it needs a
      display: run under scripts/with-display) and waits for its window

CONFIG is the build's packaging/install-check.json. Every fault found is
printed; the exit status is 1 when there was one.
"""
import contextlib
import functools
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

# The icon sizes desktops look for, besides the scalable drawing.
ICON_SIZES = [16, 32, 48, 64, 128, 256, 512]
# How long the started program may take to show its window (software OpenGL
# on a busy machine is slow).
WINDOW_SECONDS = 60


class Checks:
    def __init__(self):
        self.faults = []

    def fail(self, text):
        self.faults.append(text)
        print("FAULT: " + text)

    def expect(self, condition, text):
        if not condition:
            self.fail(text)
        return condition


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def expected_files(config, prefix):
    """The files an install must hold, relative to the root it is unpacked in."""
    app_id = config["app_id"]
    files = {
        f"{prefix}/bin/{config['program']}",
        f"{prefix}/share/applications/{app_id}.desktop",
        f"{prefix}/share/metainfo/{app_id}.metainfo.xml",
        f"{prefix}/share/icons/hicolor/scalable/apps/{app_id}.svg",
    }
    files |= {f"{prefix}/share/icons/hicolor/{s}x{s}/apps/{app_id}.png" for s in ICON_SIZES}
    # The typefaces are compiled into the program; their licence texts must go with it.
    fonts = os.path.join(config["source_dir"], "assets", "fonts")
    files |= {f"{prefix}/share/doc/{config['package']}/fonts/{name}"
              for name in os.listdir(fonts) if name.endswith(".txt")}
    return {f.lstrip("/") for f in files}


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def check_file_list(checks, found, expected, where):
    for missing in sorted(expected - found):
        checks.fail(f"{where}: {missing} is missing")
    for extra in sorted(found - expected):
        checks.fail(f"{where}: {extra} should not be installed")


def window_title(source_dir):
    """The title the application frame gives its window."""
    path = os.path.join(source_dir, "src", "screens", "shell", "KiveloApp.qml")
    with open(path, encoding="utf-8") as f:
        match = re.search(r'^\s*title:\s*"([^"]*)"', f.read(), re.M)
    if not match:
        raise SystemExit(f"no window title found in {path}")
    return match.group(1)


def desktop_entry(path):
    keys = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key] = value
    return keys


def check_program(checks, path, config):
    if not checks.expect(os.path.isfile(path), f"{path} is missing"):
        return
    checks.expect(os.access(path, os.X_OK), f"{path} is not executable")
    with open(path, "rb") as f:
        checks.expect(f.read(4) == b"\x7fELF", f"{path} is not a program")
    # A search path into the build or source tree would make the installed
    # program load libraries from there, or from nowhere once they are gone.
    dynamic = run(["readelf", "-d", path]).stdout
    for line in dynamic.splitlines():
        if "(RPATH)" in line or "(RUNPATH)" in line:
            for tree in (config["build_dir"], config["source_dir"]):
                checks.expect(tree not in line, f"{path} searches for libraries in {tree}: {line}")


def check_desktop_entry(checks, path, root, prefix, config):
    if not checks.expect(os.path.isfile(path), f"{path} is missing"):
        return None
    result = run(["desktop-file-validate", path])
    report = (result.stdout + result.stderr).strip()
    checks.expect(result.returncode == 0 and not report,
                  f"desktop-file-validate finds faults in {path}:\n{report}")
    entry = desktop_entry(path)
    title = window_title(config["source_dir"])
    checks.expect(entry.get("Name") == title,
                  f"the desktop entry's Name {entry.get('Name')!r} is not the window title {title!r}")
    checks.expect(entry.get("Type") == "Application", "the desktop entry is not an application")
    exec_line = entry.get("Exec", "").split()
    program = exec_line[0] if exec_line else ""
    checks.expect(os.path.isfile(os.path.join(root, prefix, "bin", program)),
                  f"the desktop entry starts {program!r}, which is not installed in bin")
    checks.expect(entry.get("Icon") == config["app_id"],
                  f"the desktop entry's Icon {entry.get('Icon')!r} is not {config['app_id']!r}")
    checks.expect(entry.get("StartupWMClass") == config["wm_class"],
                  f"StartupWMClass {entry.get('StartupWMClass')!r} is not the window's class "
                  f"{config['wm_class']!r}")
    categories = set(filter(None, entry.get("Categories", "").split(";")))
    for category in ("AudioVideo", "Video", "Player"):
        checks.expect(category in categories, f"the desktop entry is not in the category {category}")
    return entry


def check_metainfo(checks, path, entry, config):
    if not checks.expect(os.path.isfile(path), f"{path} is missing"):
        return
    result = run(["appstreamcli", "validate", "--no-net", "--no-color", path])
    checks.expect(result.returncode == 0,
                  f"appstreamcli finds faults in {path}:\n{result.stdout}{result.stderr}")
    component = ET.parse(path).getroot()
    app_id = config["app_id"]
    checks.expect(component.findtext("id") == app_id, f"the metainfo's id is not {app_id}")
    launchable = component.find("launchable[@type='desktop-id']")
    checks.expect(launchable is not None and launchable.text == f"{app_id}.desktop",
                  f"the metainfo does not launch {app_id}.desktop")
    if entry:
        checks.expect(component.findtext("name") == entry.get("Name"),
                      "the metainfo's name is not the desktop entry's")
    binary = component.findtext("provides/binary")
    checks.expect(binary == config["program"],
                  f"the metainfo provides the program {binary!r}, not {config['program']!r}")
    release = component.find("releases/release")
    checks.expect(release is not None and release.get("version") == config["version"],
                  f"the metainfo's release is not version {config['version']}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons(checks, icons, app_id):
    svg = os.path.join(icons, "scalable", "apps", f"{app_id}.svg")
    if checks.expect(os.path.isfile(svg), f"{svg} is missing"):
        root = ET.parse(svg).getroot()
        checks.expect(root.tag == "{http://www.w3.org/2000/svg}svg", f"{svg} is not an SVG drawing")
        # An icon is drawn anywhere on its own: it may not refer to other files.
        for element in root.iter():
            for name, value in element.attrib.items():
                if name.endswith("href"):
                    checks.expect(value.startswith("#"), f"{svg} refers to {value}")
    for size in ICON_SIZES:
        png = os.path.join(icons, f"{size}x{size}", "apps", f"{app_id}.png")
        if checks.expect(os.path.isfile(png), f"{png} is missing"):
            found = png_size(png)
            checks.expect(found == (size, size), f"{png} is {found}, not {size}x{size}")


def check_tree(checks, root, prefix, config):
    """Checks an installed tree: ROOT/PREFIX is where bin and share are."""
    base = os.path.join(root, prefix)
    app_id = config["app_id"]
    check_program(checks, os.path.join(base, "bin", config["program"]), config)
    entry = check_desktop_entry(checks, os.path.join(base, "share", "applications", f"{app_id}.desktop"),
                                root, prefix, config)
    check_metainfo(checks, os.path.join(base, "share", "metainfo", f"{app_id}.metainfo.xml"),
                   entry, config)
    check_icons(checks, os.path.join(base, "share", "icons", "hicolor"), app_id)


def owning_packages(paths):
    """The installed Debian package that holds each of PATHS (None when none
    does), in one question to dpkg, which knows a file by the path its package
    names: the path as given, its real path, or either under /usr."""
    candidates = {}
    for path in paths:
        forms = [path, os.path.realpath(path)]
        forms += ["/usr" + form for form in list(forms) if not form.startswith("/usr/")]
        candidates[path] = list(dict.fromkeys(forms))
    owners = {}
    everything = sorted({form for forms in candidates.values() for form in forms})
    if everything:
        # Paths no package holds only add a complaint on stderr.
        for line in run(["dpkg-query", "-S"] + everything).stdout.splitlines():
            if line.startswith("diversion ") or ": " not in line:
                continue
            package, path = line.split(": ", 1)
            owners[path.strip()] = package.split(",")[0].split(":")[0].strip()
    return {path: next((owners[form] for form in forms if form in owners), None)
            for path, forms in candidates.items()}


def runtime_needs(checks, config):
    """The packages holding what the program loads only at run time: the QML
    modules its views import and libmpv."""
    needs = {}
    scan = run([config["qmlimportscanner"], "-rootPath", os.path.join(config["source_dir"], "src"),
                "-importPath", config["qml_import_path"]])
    if not checks.expect(scan.returncode == 0, f"qmlimportscanner failed:\n{scan.stderr}"):
        return needs
    modules = {}
    for module in json.loads(scan.stdout):
        # Modules without a path are not installed here, so the views run without
        # them: Qt Quick Controls names every style, and the app picks one.
        if module.get("type") == "module" and module.get("path"):
            modules[os.path.join(module["path"], "qmldir")] = f"the QML module {module['name']}"
    libmpv = loaded_library("libmpv.so.2")
    if checks.expect(libmpv, "libmpv.so.2 is not installed"):
        modules[libmpv] = "libmpv, which the player opens"
    for path, package in owning_packages(modules).items():
        if checks.expect(package, f"no package holds {path} ({modules[path]})"):
            needs.setdefault(package, modules[path])
    return needs


@functools.lru_cache(maxsize=None)
def loader_cache():
    return run(["ldconfig", "-p"]).stdout


def loaded_library(soname):
    """Where the dynamic loader finds SONAME for this machine's programs."""
    machine_tag = "x86-64" if os.uname().machine == "x86_64" else ""
    found = []
    for line in loader_cache().splitlines():
        match = re.match(r"\s*(\S+) \(([^)]*)\) => (\S+)", line)
        if match and match.group(1) == soname:
            found.append((machine_tag in match.group(2), match.group(3)))
    # Entries for this machine's word size first.
    found.sort(key=lambda entry: not entry[0])
    return found[0][1] if found else None


def check_runtime_packages(checks, listed, config, where):
    for package, why in sorted(runtime_needs(checks, config).items()):
        checks.expect(package in listed, f"{where}: {package} is missing ({why})")


def install(config):
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="kivelo-install-") as root:
        prefix = "opt/kivelo"
        result = run(["cmake", "--install", config["build_dir"], "--prefix", os.path.join(root, prefix)])
        if result.returncode != 0:
            checks.fail(f"cmake --install failed:\n{result.stdout}{result.stderr}")
            return checks
        check_file_list(checks, files_under(root), expected_files(config, prefix), "the install")
        check_tree(checks, root, prefix, config)
    check_runtime_packages(checks, set(config["runtime_packages"]), config,
                           "the package's run-time dependencies")
    return checks


def depends_names(depends):
    """The package names in a Depends line (alternatives count each)."""
    names = set()
    for clause in depends.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def linked_packages(checks, program):
    """The packages holding the libraries PROGRAM links to, with one soname each."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run(["readelf", "-d", program]).stdout)
    checks.expect(needed, f"{program} links no libraries")
    paths = {}
    for soname in needed:
        path = loaded_library(soname)
        if checks.expect(path, f"the loader does not find {soname}, which the program links"):
            paths[path] = soname
    packages = {}
    for path, package in owning_packages(paths).items():
        if checks.expect(package, f"no installed package holds {path}, which the program links"):
            packages.setdefault(package, paths[path])
    return packages


@contextlib.contextmanager
def display_held():
    """Keeps a connection to the X server open. An X server resets when its
    last client leaves and refuses whoever connects meanwhile: without a
    connection held, the program starting while one look at the windows ends
    could find the display refusing it. Yields whether the connection was made."""
    # xprop -spy prints the property once connected, then stays.
    holder = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        yield holder.stdout.readline().startswith("_NET_ACTIVE_WINDOW")
    finally:
        holder.terminate()
        holder.wait()
        holder.stdout.close()


def wait_for_window(checks, program, config):
    """Starts PROGRAM with a home of its own and waits for its window: the
    desktop entry's name as its title and StartupWMClass as its class."""
    title = window_title(config["source_dir"])
    with display_held() as held, tempfile.TemporaryDirectory(prefix="kivelo-home-") as home:
        if not checks.expect(held, f"no connection to the display {os.environ.get('DISPLAY')!r}"):
            return
        # On X11, where the window's class is what desktops match the entry by
        # (a Wayland session would otherwise get the window).
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache",
                   XDG_STATE_HOME=f"{home}/.local/state", QT_QPA_PLATFORM="xcb")
        log_path = os.path.join(home, "program.log")
        with open(log_path, "w") as log:
            process = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
        pattern = re.compile(r'^\s*0x[0-9a-f]+ "' + re.escape(title) + r'": \("([^"]*)" "([^"]*)"\)', re.M)
        found = None
        deadline = time.monotonic() + WINDOW_SECONDS
        try:
            while time.monotonic() < deadline and process.poll() is None:
                match = pattern.search(run(["xwininfo", "-root", "-tree"]).stdout)
                if match:
                    found = match.group(2)
                    break
                time.sleep(0.2)
        finally:
            exited = process.poll()
            if exited is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        with open(log_path) as log:
            output = log.read()
        if exited is not None:
            checks.fail(f"the program ended ({exited}) before showing its window:\n{output}")
        elif checks.expect(found is not None, f"no window titled {title!r} within {WINDOW_SECONDS} s:\n{output}"):
            checks.expect(found == config["wm_class"],
                          f"the window's class is {found!r}, not StartupWMClass {config['wm_class']!r}")


def deb(config, package_file, start):
    checks = Checks()
    listing = run(["dpkg-deb", "-c", package_file])
    if listing.returncode != 0:
        checks.fail(f"dpkg-deb -c {package_file} failed:\n{listing.stderr}")
        return checks
    # Lines end in the path, "./usr/bin/kivelo" (a link's followed by " -> target").
    listed = {line.split(" -> ")[0].split()[-1].removeprefix("./")
              for line in listing.stdout.splitlines() if not line.startswith("d")}
    check_file_list(checks, listed, expected_files(config, "usr"), "the package")

    depends = run(["dpkg-deb", "-f", package_file, "Depends"]).stdout.strip()
    print("Depends: " + depends)
    names = depends_names(depends)
    with tempfile.TemporaryDirectory(prefix="kivelo-deb-") as root:
        unpacked = run(["dpkg-deb", "-x", package_file, root])
        if not checks.expect(unpacked.returncode == 0, f"dpkg-deb -x failed:\n{unpacked.stderr}"):
            return checks
        check_tree(checks, root, "usr", config)
        program = os.path.join(root, "usr", "bin", config["program"])
        # The libraries the program links, as dpkg-shlibdeps found them.
        for package, soname in sorted(linked_packages(checks, program).items()):
            checks.expect(package in names, f"Depends: {package} is missing (holds {soname}, which the program links)")
        if start:
            wait_for_window(checks, program, config)
    check_runtime_packages(checks, names, config, "Depends")
    return checks


def main(argv):
    if len(argv) < 3 or argv[2] not in ("install", "deb"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        config = json.load(f)
    for tool in ("desktop-file-validate", "appstreamcli", "readelf", "dpkg-query"):
        if not shutil.which(tool):
            print(f"{tool} is not installed (scripts/setup installs it)", file=sys.stderr)
            return 2
    if argv[2] == "install":
        checks = install(config)
    else:
        if len(argv) < 4:
            print(__doc__, file=sys.stderr)
            return 2
        checks = deb(config, argv[3], "--run" in argv[4:])
    if checks.faults:
        print(f"{len(checks.faults)} fault(s) found")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
