#!/usr/bin/env python3
"""Every source includes what it uses and nothing more.

clang-tidy 14 has no include-cleaner check, so include-what-you-use reads
them; its exit status says nothing about its findings, so they are read off
its report. Each source of the default build is read with its own header,
and each other header of ours on its own (so that it is checked once, and
shown to compile alone), compiled as the first source that includes it is;
the fuzz targets are read as the sanitized build compiles them.

    check_includes.py ROOT JOBS BUILD SANITIZED_BUILD

ROOT is the source folder, BUILD the default build's folder and
SANITIZED_BUILD the sanitized build's, both configured with their
compile_commands.json. Exits 1 when a source has findings or cannot be read.
"""
import json, os, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

if len(sys.argv) != 5:
    sys.exit("usage: check_includes.py ROOT JOBS BUILD SANITIZED_BUILD")
root, jobs, build, sanitized = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# include-what-you-use 8.18 aborts on a vector operation with a scalar
# operand (`Bytes16{} + ground`), which these need: their includes are kept
# by hand, and their headers are read on their own.
unreadable = {"graphics/encode/sixel.cpp", "graphics/encode/png_encoding.cpp", "bench/division_floors_bench.cpp"}
options = ["-w", "-Xiwyu", "--mapping_file=" + os.path.join(root, ".iwyu.imp"),
           "-Xiwyu", "--cxx17ns", "-Xiwyu", "--max_line_length=100"]


def relative(path):
    return os.path.relpath(path, root)


def ours(path):
    top = relative(path).split(os.sep)[0]
    return top != ".." and not top.startswith("build") and "node_modules" not in path


def compile_commands(folder):
    commands = {}
    for e in json.load(open(os.path.join(folder, "compile_commands.json"))):
        arguments = e.get("arguments") or shlex.split(e["command"])
        commands[os.path.realpath(os.path.join(e["directory"], e["file"]))] = (e["directory"], arguments)
    return commands


def iwyu(arguments):
    return ["include-what-you-use"] + options + arguments[1:]


commands = compile_commands(build)
runs = [(source, directory, iwyu(arguments))
        for source, (directory, arguments) in sorted(commands.items())
        if relative(source) not in unreadable]
runs += [(source, directory, iwyu(arguments))
         for source, (directory, arguments) in sorted(compile_commands(sanitized).items())
         if relative(source).startswith("fuzz" + os.sep)]

read_with_source = {os.path.splitext(s)[0] + ".h" for s in commands if relative(s) not in unreadable}
first_includer, source = {}, None
deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True)
for line in deps.stdout.splitlines():
    if line and not line[0].isspace():
        source = None  # an object file's line; its source comes first below it
    elif line.strip():
        path = os.path.realpath(os.path.join(build, line.strip()))
        if source is None:
            source = path if path in commands else ""
        elif source and path.endswith(".h") and ours(path) and path not in read_with_source:
            first_includer.setdefault(path, source)
for header, source in sorted(first_includer.items()):
    directory, arguments = commands[source]
    arguments = [a for a in arguments if os.path.realpath(os.path.join(directory, a)) != source]
    if "-o" in arguments:
        del arguments[arguments.index("-o"):arguments.index("-o") + 2]
    arguments = [a for a in arguments if a != "-c"] + ["-x", "c++", header]
    runs.append((header, directory, iwyu(arguments)))


def read(run):
    path, directory, command = run
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return path, result.stdout + result.stderr


findings, unread = {}, []
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for path, output in pool.map(read, runs):
        reported = False
        for report in re.finditer(r"^(\S+) should add these lines:\n(.*?)\n\1 should remove these lines:\n"
                                  r"(.*?)\nThe full include-list for \1:\n.*?\n---$", output, re.S | re.M):
            reported |= os.path.realpath(report.group(1)) == path
            if report.group(2).strip() or report.group(3).strip():
                findings.setdefault(relative(report.group(1)), report.group(0).replace(root + os.sep, ""))
        for correct in re.finditer(r"^\((\S+) has correct #includes/fwd-decls\)$", output, re.M):
            reported |= os.path.realpath(correct.group(1)) == path
        if not reported:
            unread.append("include-what-you-use could not read %s:\n%s" % (relative(path), output.strip()[-3000:]))

for _, report in sorted(findings.items()):
    print(report + "\n", file=sys.stderr)
for u in unread:
    print(u + "\n", file=sys.stderr)
print("cirvel: include-what-you-use read %d sources: %d include more or less than they use, %d could not be read"
      % (len(runs), len(findings), len(unread)), file=sys.stderr)
sys.exit(1 if findings or unread else 0)
