#!/usr/bin/env python3
"""The installer's benchmarks: each figure is a ratio against a baseline
measured in the same command on the same machine, the median of several
runs. Runs inside the Wine harness's session (`make bench`).

    bench.py BUILD [--runs N] [--sizes 1,16,256] [--cabinet-sizes 1,16,64]
                   [--only verify,extract,download,startup,size]

  verify     MD5 and signature before the setup starts (bench_core verify)
             against `openssl dgst -md5` plus `openssl dgst -sha256`; the
             signature check alone against `openssl dgst -sha256`
  extract    the installer's cabinet extraction against `gcab -x` of the
             same MSZIP cabinet
  download   the download task's direct and engine ways against
             `curl -o /dev/null`, all from one nginx on 127.0.0.1; with the
             memory the transfer adds to the process; every saved file is
             checked against the served one (size and MD5), and a size
             above the task's ceiling for a package must be refused
  startup    the installer's first painted start page against a minimal
             Win32 window, both started by one program in the same Wine
  size       the signed OrvEntInstaller.exe against 1.5 MiB
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MIB = 1024 * 1024
NGINX_PORT = 18190
# The most a download task takes for a client package (kClientPackageCeiling).
TASK_CEILING = 2048 * MIB
SIGNING_KEY = os.path.join(ROOT, "keys", "development", "trailer-4096.pem")


def wine_path(path):
    """The project folder is drive P: in the harness's Wine."""
    return "P:\\" + os.path.relpath(os.path.abspath(path), ROOT).replace("/", "\\")


def run(command, **kwargs):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, **kwargs).stdout


def wall(command):
    started = time.perf_counter()
    run(command)
    return 1000.0 * (time.perf_counter() - started)


class Core:
    """bench_core.exe under Wine: the milliseconds it measured inside."""

    def __init__(self, build):
        self.exe = os.path.join(build, "testing", "bench", "bench_core.exe")

    def outcome(self, *arguments):
        """(ok, milliseconds, values) of one run; raises when it printed no
        result at all."""
        output = subprocess.run(["wine", self.exe, *arguments], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, cwd=ROOT).stdout
        line = [l for l in output.splitlines() if l.startswith("ms ")]
        if not line:
            raise RuntimeError(f"bench_core {' '.join(arguments)}: {output.strip()[-300:]}")
        fields = line[-1].split()
        values = dict(zip(fields[3::2], (int(v) for v in fields[4::2])))
        return fields[2] == "ok", float(fields[1]), values

    def measure(self, *arguments):
        ok, ms, values = self.outcome(*arguments)
        if not ok:
            raise RuntimeError(f"bench_core {' '.join(arguments)}: failed")
        return ms, values


def median_of(runs, measure):
    return statistics.median(measure() for _ in range(runs))


def row(figure, size, baseline, candidate, ratio, target):
    print(f"{figure:<34} {size:>8} {baseline:>12} {candidate:>12} {ratio:>7.2f}  {target}",
          flush=True)


def header(title):
    print(f"\n{title}\n{'figure':<34} {'size':>8} {'baseline':>12} {'installer':>12}"
          f" {'ratio':>7}  target", flush=True)


def fill(path, size, seed):
    """|size| bytes of a repeatable pattern that does not compress."""
    block = hashlib.sha256(str(seed).encode()).digest() * 2048
    block = bytes(b ^ (i * 131 & 0xFF) for i, b in enumerate(block))
    with open(path, "wb") as out:
        left = size
        counter = 0
        while left > 0:
            chunk = hashlib.sha256(counter.to_bytes(8, "little")).digest() + block
            out.write(chunk[:left])
            left -= len(chunk)
            counter += 1


def signed_package(build, folder, mib):
    """A maker-signed executable of |mib| MiB (a small program and data)."""
    path = os.path.join(folder, f"package-{mib}.exe")
    if not os.path.exists(path):
        shutil.copyfile(os.path.join(build, "testing", "bench", "bench_window.exe"), path)
        with open(path, "ab") as out:
            out.write(b"\0" * (-os.path.getsize(path) % 512))
        filler = path + ".data"
        fill(filler, mib * MIB - os.path.getsize(path) - 4096, mib)
        with open(path, "ab") as out, open(filler, "rb") as data:
            shutil.copyfileobj(data, out, 16 * MIB)
        os.remove(filler)
        orvsign = os.path.join(build, "host-tools", "orvsign")
        run([orvsign, "sign-pe", "--key", SIGNING_KEY, path])
    with open(path, "rb") as f:
        md5 = hashlib.file_digest(f, "md5").hexdigest().upper()
    return path, md5


def bench_verify(args, core, folder):
    header("Verification of a signed package (milliseconds)")
    memory = []
    for mib in args.sizes:
        path, md5 = signed_package(args.build, folder, mib)
        native = median_of(args.runs, lambda: wall(["openssl", "dgst", "-md5", path]) +
                           wall(["openssl", "dgst", "-sha256", path]))
        results = []

        def verify():
            ms, values = core.measure("verify", wine_path(path), md5)
            results.append(values)
            return ms

        ours = median_of(args.runs, verify)
        row("MD5 and signature", f"{mib} MiB", f"{native:.1f}", f"{ours:.1f}", ours / native,
            "<= 1.2")
        memory.append((mib, statistics.median(v["peak"] - v["idle"] for v in results) / MIB))
        native = median_of(args.runs, lambda: wall(["openssl", "dgst", "-sha256", path]))
        ours = median_of(args.runs, lambda: core.measure("signature", wine_path(path))[0])
        row("signature alone", f"{mib} MiB", f"{native:.1f}", f"{ours:.1f}", ours / native,
            "<= 1.2")
    print("\nMemory the verification adds (peak working set less the idle one, MiB)", flush=True)
    for mib, added in memory:
        print(f"{'MD5 and signature':<34} {str(mib) + ' MiB':>8} {added:>12.1f}", flush=True)


def library_cabinet(build, folder, mib):
    """An MSZIP cabinet of the build's libraries, repeated to |mib| MiB."""
    cabinet = os.path.join(folder, f"libraries-{mib}.cab")
    if os.path.exists(cabinet):
        return cabinet
    sources = []
    for top, _, names in os.walk(os.path.join(build, "components")):
        sources += [os.path.join(top, n) for n in names if n.endswith((".dll", ".exe"))]
    members = os.path.join(folder, f"members-{mib}")
    shutil.rmtree(members, ignore_errors=True)
    os.makedirs(members)
    total, index = 0, 0
    while total < mib * MIB:
        source = sources[index % len(sources)]
        target = os.path.join(members, f"{index:04d}-{os.path.basename(source)}")
        shutil.copyfile(source, target)
        total += os.path.getsize(target)
        index += 1
    run(["gcab", "-c", "-z", "--nopath", cabinet] +
        sorted(os.path.join(members, n) for n in os.listdir(members)))
    shutil.rmtree(members)
    return cabinet


def bench_extract(args, core, folder):
    header("Extraction of an MSZIP cabinet (milliseconds)")
    target = os.path.join(folder, "extracted")
    for mib in args.cabinet_sizes:
        cabinet = library_cabinet(args.build, folder, mib)

        def native():
            shutil.rmtree(target, ignore_errors=True)
            os.makedirs(target)
            return wall(["gcab", "-x", "-C", target, cabinet])

        def ours():
            shutil.rmtree(target, ignore_errors=True)
            return core.measure("extract", wine_path(cabinet), wine_path(target))[0]

        baseline, candidate = median_of(args.runs, native), median_of(args.runs, ours)
        row("cabinet extraction", f"{mib} MiB", f"{baseline:.1f}", f"{candidate:.1f}",
            candidate / baseline, "<= 1.3")
    shutil.rmtree(target, ignore_errors=True)


class Nginx:
    """Debian's nginx serving |root| on 127.0.0.1 for the download figures."""

    def __init__(self, folder, root):
        self.folder = os.path.join(folder, "nginx")
        os.makedirs(os.path.join(self.folder, "logs"), exist_ok=True)
        config = os.path.join(self.folder, "nginx.conf")
        with open(config, "w") as out:
            out.write(f"""user root;
worker_processes 1;
error_log {self.folder}/logs/error.log;
pid {self.folder}/nginx.pid;
events {{ worker_connections 64; }}
http {{
  access_log off;
  sendfile on;
  tcp_nopush on;
  default_type application/octet-stream;
  server {{ listen 127.0.0.1:{NGINX_PORT}; root {root}; }}
}}
""")
        self.process = subprocess.Popen(["nginx", "-p", self.folder, "-c", config,
                                         "-g", "daemon off;"])
        for _ in range(100):
            if subprocess.run(["curl", "-sf", "-o", "/dev/null",
                               f"http://127.0.0.1:{NGINX_PORT}/"]).returncode in (0, 22):
                return
            time.sleep(0.05)
        raise RuntimeError("nginx did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def md5_of(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "md5").hexdigest()


def bench_download(args, core, folder):
    www = os.path.join(folder, "www")
    os.makedirs(www, exist_ok=True)
    saved = os.path.join(folder, "saved.bin")
    net = os.path.join(args.build, "components", "netbase", "OrvNetBase.dll")
    engine = os.path.join(args.build, "components", "p2sp", "OrvP2SP.dll")
    server = Nginx(folder, www)
    memory = []
    try:
        header("Download over loopback from nginx (milliseconds; ratio = speed against curl)")
        for mib in args.sizes:
            name = f"package-{mib}.bin"
            served = os.path.join(www, name)
            if not os.path.exists(served):
                fill(served, mib * MIB, 1000 + mib)
            served_md5 = md5_of(served)
            url = f"http://127.0.0.1:{NGINX_PORT}/{name}"

            def curl():
                output = run(["curl", "-sf", "-o", "/dev/null", "-w", "%{time_total}", url])
                return 1000.0 * float(output)

            baseline = median_of(args.runs, curl)
            for way, library in (("direct", net), ("engine", engine), ("engine-alone", engine)):
                results = []
                # The download task takes no client package above its
                # ceiling (engine/P2SPTask.h): it ends the transfer there and
                # deletes what it wrote. The engine library alone has none.
                refused = way != "engine-alone" and mib * MIB > TASK_CEILING

                def ours():
                    if os.path.exists(saved):
                        os.remove(saved)
                    ok, ms, values = core.outcome(way, url, wine_path(saved), wine_path(library))
                    results.append(values)
                    if refused:
                        if ok or os.path.exists(saved):
                            raise RuntimeError(f"{way}: {mib} MiB above the ceiling was taken")
                        return ms
                    if not ok:
                        raise RuntimeError(f"{way}: {mib} MiB failed")
                    if os.path.getsize(saved) != mib * MIB:
                        raise RuntimeError(f"{way}: {os.path.getsize(saved)} bytes saved")
                    if md5_of(saved) != served_md5:
                        raise RuntimeError(f"{way}: the saved file's MD5 differs")
                    return ms

                candidate = median_of(args.runs, ours)
                if refused:
                    row(f"download, {way} way", f"{mib} MiB", f"{baseline:.1f}",
                        f"{candidate:.1f}", baseline / candidate, "refused, file deleted")
                else:
                    row(f"download, {way} way", f"{mib} MiB", f"{baseline:.1f}",
                        f"{candidate:.1f}", baseline / candidate,
                        ">= 0.9")
                added = statistics.median(v["peak"] - v["idle"] for v in results) / MIB
                memory.append((way, mib, added))
    finally:
        server.stop()
        if os.path.exists(saved):
            os.remove(saved)
    print("\nMemory the download adds (peak working set less the idle one, MiB)", flush=True)
    for way, mib, added in memory:
        print(f"{'download, ' + way + ' way':<34} {str(mib) + ' MiB':>8} {added:>12.1f}"
              f"   target <= 8", flush=True)


def bench_startup(args, core, folder):
    header("Start-up to the first painted page (milliseconds)")
    window = os.path.join(args.build, "testing", "bench", "bench_window.exe")
    installer = os.path.join(args.build, "OrvEntInstaller.exe")
    ctl = os.path.join(ROOT, "testing", "simulator", "simulatorctl")
    state = os.path.join(folder, "simulator")
    subprocess.run([sys.executable, "-B", ctl, "start", "--config",
                    os.path.join(args.build, "endpoints.json"), "--files",
                    os.path.join(args.build, "demo-site"), "--state", state, "--wait", "30"],
                   check=True, stdout=subprocess.DEVNULL)
    try:
        # One run of each first, so that both find Wine's files in the cache.
        core.measure("startup", wine_path(window))
        core.measure("startup", wine_path(installer))
        runs = max(args.runs, 5)
        log = os.path.join(folder, "startup.log")
        baseline = median_of(runs, lambda: core.measure("startup", wine_path(window))[0])

        def installer_run():
            if os.path.exists(log):
                os.remove(log)
            return core.measure("startup", wine_path(installer), "/log=" + wine_path(log))[0]

        candidate = median_of(runs, installer_run)
        row("installer start page", "-", f"{baseline:.1f}", f"{candidate:.1f}",
            candidate / baseline, "<= 1.5")
        print_startup_steps(log)
    finally:
        subprocess.run([sys.executable, "-B", ctl, "stop", "--state", state],
                       stdout=subprocess.DEVNULL)


def print_startup_steps(log):
    """Where the last run's time went, from its run log's step marks."""
    marks = []
    with open(log, encoding="utf-8", errors="replace") as text:
        for line in text:
            if " step: " in line or "wizard: page 0" in line:
                stamp = line[11:23]
                seconds = sum(float(v) * f for v, f in zip(stamp.split(":"), (3600, 60, 1)))
                marks.append((seconds, line.split("] ", 1)[1].strip()))
            if "wizard: page 0" in line:
                break
    steps = [(1000 * (b[0] - a[0]), a[1]) for a, b in zip(marks, marks[1:])]
    print("  the installer's own steps (last run, run log; longest first):")
    for ms, step in sorted(steps, reverse=True)[:6]:
        print(f"    {ms:6.0f} ms  {step}")
    if marks:
        print(f"    {1000 * (marks[-1][0] - marks[0][0]):6.0f} ms  from the first step to page 0")


def bench_size(args):
    header("Size of the signed installer (bytes)")
    size = os.path.getsize(os.path.join(args.build, "OrvEntInstaller.exe"))
    limit = 3 * MIB // 2
    row("OrvEntInstaller.exe", "-", f"{limit}", f"{size}", size / limit, "<= 1.0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="1,16,256")
    parser.add_argument("--cabinet-sizes", default="1,16,64")
    parser.add_argument("--only", default="verify,extract,download,startup,size")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.sizes = [int(s) for s in args.sizes.split(",")]
    args.cabinet_sizes = [int(s) for s in args.cabinet_sizes.split(",")]
    folder = os.path.join(args.build, "bench")
    os.makedirs(folder, exist_ok=True)
    core = Core(args.build)
    print(f"machine: {os.cpu_count()} processors; {run(['uname', '-srm']).strip()}; "
          f"{run(['wine', '--version']).strip()}; median of {args.runs} runs", flush=True)
    only = args.only.split(",")
    if "verify" in only:
        bench_verify(args, core, folder)
    if "extract" in only:
        bench_extract(args, core, folder)
    if "download" in only:
        bench_download(args, core, folder)
    if "startup" in only:
        bench_startup(args, core, folder)
    if "size" in only:
        bench_size(args)


if __name__ == "__main__":
    main()
