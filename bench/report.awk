# SPDX-License-Identifier: MIT
# Reads bench/run.sh's raw lines (N, K, run, label, seconds, KiB) and writes the table of
# medians with the paired ratios and the targets (to docs_table), and a plot (to svg). From the
# file named by `counts` (N, K, run, label, kind, requests: the share's counts of each run) it
# writes the share's table: each program beside the bound the share allows, and where the
# requests go.

function median(list,    parts, count, i, j, tmp) {
  count = split(list, parts, " ")
  for (i = 2; i <= count; i++)
    for (j = i; j > 1 && parts[j - 1] + 0 > parts[j] + 0; j--) {
      tmp = parts[j]; parts[j] = parts[j - 1]; parts[j - 1] = tmp
    }
  if (count == 0) return ""
  return count % 2 ? parts[(count + 1) / 2] : (parts[count / 2] + parts[count / 2 + 1]) / 2
}
function add(array, key, value) { array[key] = (key in array) ? array[key] " " value : value }
function verdict(ok) { return ok ? "holds" : "**missed**" }
# The median over the runs of one program's time divided by another's in the same run; from
# `values`, the wall or the processor times by size, run and program.
function pairedRatio(values, n, label, other,    list, r) {
  list = ""
  for (r = 1; r <= runsOf[n]; r++)
    if ((n, r, label) in values && (n, r, other) in values && values[n, r, other] > 0)
      list = list " " values[n, r, label] / values[n, r, other]
  return median(substr(list, 2))
}

BEGIN { FS = "\t"; inFlight = 16 }
FILENAME == counts {
  add(requests, $1 SUBSEP $4 SUBSEP $5, $6)
  if (!(($1, $4) in sharedRow)) { sharedRow[$1, $4] = 1; sharedRows[$1] = sharedRows[$1] " " $4 }
  next
}
$4 == "redraws" { redrawSeconds[$1] = $5; redraws[$1] = $6; next }
$4 ~ /^round-trip@/ {
  place = substr($4, length("round-trip") + 1)
  if (!(($1, place) in roundTrip)) sharesOf[$1] = sharesOf[$1] " " place
  roundTrip[$1, place] = $5
  next
}
{
  n = $1; label = $4
  if (!(n in seenN)) { seenN[n] = 1; sizes[++sizeCount] = n; artists[n] = $2 }
  if (!((n, label) in seenLabel)) { seenLabel[n, label] = 1; labelsOf[n] = labelsOf[n] " " label }
  # A seventh field is the run alone, timed inside a program with a long start-up.
  wall = ($7 != "") ? $7 : $5
  cpu = ($9 != "") ? $9 : $8
  if ($7 != "") add(startup, n SUBSEP label, $5 - $7)
  add(times, n SUBSEP label, wall)
  add(cpus, n SUBSEP label, cpu)
  add(memory, n SUBSEP label, $6)
  seconds[n, $3, label] = wall
  processor[n, $3, label] = cpu
  runsOf[n] = ($3 > runsOf[n]) ? $3 : runsOf[n]
}
END {
  pair["cli-artist"] = "floor-artist"; pair["cli-filename"] = "floor-filename"
  pair["window-artist"] = "cli-artist"; pair["exiftool-artist"] = "cli-artist"
  pair["floor-paths-artist"] = "floor-artist"
  pair["baseline-artist"] = "floor-artist"; pair["cli-artist-v2"] = "floor-artist-v2"
  pair["cli-artist-j1"] = "floor-artist"
  out = docs_table
  print "| N | K | program | wall time | per file | processor time | peak memory | wall ratio | processor ratio |" > out
  print "|---:|---:|---|---:|---:|---:|---:|---|---|" > out
  for (s = 1; s <= sizeCount; s++) {
    n = sizes[s]
    labelCount = split(substr(labelsOf[n], 2), labels, " ")
    for (l = 1; l <= labelCount; l++) {
      label = labels[l]
      wall = median(times[n, label])
      mid[n, label] = wall
      peak[n, label] = median(memory[n, label]) / 1024
      ratioText = ""; cpuRatioText = ""
      midCpu[n, label] = median(cpus[n, label])
      if ((n, label) in startup)
        notes = notes sprintf("The %s row at %d files times the Start handler only; the process's start-up before it (Qt, the window, its first paint) took %.3f s more (median).\n", label, n, median(startup[n, label]))
      # A cold row ("cli-artist@data") pairs with the same kind of row of its partner.
      base = label; sub(/@.*/, "", base); other = ""
      if (base in pair) other = pair[base] substr(label, length(base) + 1)
      if (other != "" && (n, other) in seenLabel) {
        ratio[n, label] = pairedRatio(seconds, n, label, other)
        ratioText = sprintf("%.2f × %s", ratio[n, label], other)
        cpuRatio[n, label] = pairedRatio(processor, n, label, other)
        cpuRatioText = sprintf("%.2f ×", cpuRatio[n, label])
      }
      printf "| %d | %d | %s | %.3f s | %.1f µs | %.2f s | %.1f MiB | %s | %s |\n", n, artists[n], label, wall,
        wall / n * 1e6, midCpu[n, label], peak[n, label], ratioText, cpuRatioText > out
    }
  }
  print "" > out
  if (notes != "") print notes > out
  print "Targets:" > out
  print "" > out
  for (s = 1; s <= sizeCount; s++) {
    n = sizes[s]
    # Warm at 20,000, 100,000 and 300,000 files; data-cold and fully cold at 20,000 and 100,000.
    split("|@data|@full", kinds, "|"); split("0.9 0.35 0.5", limits, " ")
    split("warm|data-cold|fully cold", kindNames, "|")
    for (c = 1; c <= 3; c++) {
      label = "cli-artist" kinds[c]
      if (!((n, label) in ratio)) continue
      measured = (n == 20000 || n == 100000 || (c == 1 && n == 300000))
      printf "- ordalo-cli artist mode at %d files, %s: %.2f × the floor's wall time (at most %s): %s; processor time %.2f ×", n,
        kindNames[c], ratio[n, label], limits[c], measured ? verdict(ratio[n, label] <= limits[c]) : "no target at this size",
        cpuRatio[n, label] > out
      if ((n, "cli-artist-j1" kinds[c]) in ratio)
        printf "; with --jobs 1 %.2f × (processor time %.2f ×)", ratio[n, "cli-artist-j1" kinds[c]], cpuRatio[n, "cli-artist-j1" kinds[c]] > out
      print "" > out
    }
    if ((n, "baseline-artist") in seenLabel) {
      r = pairedRatio(seconds, n, "cli-artist", "baseline-artist")
      printf "- ordalo-cli artist mode at %d files: %.2f × the baseline build's wall time (at most 1.1): %s; processor time %.2f ×\n", n,
        r, verdict(r <= 1.1), pairedRatio(processor, n, "cli-artist", "baseline-artist") > out
    }
    if ((n, "cli-artist-v2") in seenLabel) {
      r = pairedRatio(seconds, n, "cli-artist-v2", "cli-artist")
      printf "- ordalo-cli artist mode at %d files on the ID3v2 corpus: %.2f × its wall time on the ID3v1 corpus (at most 2): %s; processor time %.2f ×\n", n,
        r, verdict(r <= 2), pairedRatio(processor, n, "cli-artist-v2", "cli-artist") > out
    }
    if ((n, "window-artist") in ratio)
      printf "- the window's run at %d files: %.2f × ordalo-cli's wall time (at most 1.1): %s; processor time %.2f ×\n", n,
        ratio[n, "window-artist"], verdict(ratio[n, "window-artist"] <= 1.1), cpuRatio[n, "window-artist"] > out
    if ((n, "cli-artist") in peak && (n, "floor-artist") in peak && n >= 300000)
      printf "- peak memory of ordalo-cli at %d files: %.1f MiB, %.2f × the floor's (at most 1.25): %s\n", n,
        peak[n, "cli-artist"], peak[n, "cli-artist"] / peak[n, "floor-artist"],
        verdict(peak[n, "cli-artist"] <= 1.25 * peak[n, "floor-artist"]) > out
    if (n in redraws)
      printf "- progress bar at %d files: %d redraws in %.2f s (at most 10 a second, plus the first and the last): %s\n",
        n, redraws[n], redrawSeconds[n], verdict(redraws[n] <= 2 + 10 * redrawSeconds[n]) > out
    if ((n / 10, "cli-artist") in mid && (n, "cli-artist") in mid)
      printf "- ordalo-cli on %d files costs %.2f × %d files in wall time (at most 11): %s; processor time %.2f ×\n", n,
        mid[n, "cli-artist"] / mid[n / 10, "cli-artist"], n / 10,
        verdict(mid[n, "cli-artist"] <= 11 * mid[n / 10, "cli-artist"]),
        (midCpu[n / 10, "cli-artist"] > 0 ? midCpu[n, "cli-artist"] / midCpu[n / 10, "cli-artist"] : 0) > out
    if ((n / 10, "floor-artist") in mid && (n, "floor-artist") in mid && mid[n / 10, "floor-artist"] > 0)
      printf "- the floor on %d files costs %.2f × %d files in wall time (for comparison)\n", n,
        mid[n, "floor-artist"] / mid[n / 10, "floor-artist"], n / 10 > out
  }
  for (s = 1; s <= sizeCount; s++) {
    n = sizes[s]
    labelCount = split(substr(labelsOf[n], 2), labels, " ")
    for (l = 1; l <= labelCount; l++) {
      label = labels[l]
      if (label !~ /^cli-(artist|filename)@nofile[0-9]+$/ || !((n, label) in ratio)) continue
      limit = label; sub(/.*@nofile/, "", limit)
      printf "- %s at %d files under a limit of %d open files: %.2f × the floor's wall time (at most 1.1): %s; processor time %.2f ×\n",
        label, n, limit, ratio[n, label], verdict(ratio[n, label] <= 1.1), cpuRatio[n, label] > out
    }
  }
  shareTables(out)
  close(out)
  if (svg != "") plot()
}

# The median count of one kind of request for a row, 0 where none was counted.
function countOf(n, row, kind) { return ((n, row, kind) in requests) ? median(requests[n, row, kind]) : 0 }

# The least a run can take on the share: the renames one at a time (the kernel serialises
# renames between directories), each with the lookup of its target, and each new folder's lookup
# and mkdir, and the listing; every other request the floor makes (the looks at the files, the
# reads of the tags) spread over `inFlight` requests in flight at once. Where the kernel looks the
# names of one directory up one at a time (rows "-serial"), every lookup in the sorted directory
# is serial too (a new folder's lookup is one of them).
function bound(n, place, mode,    row, serial) {
  row = "floor-" mode place
  serial = 2 * countOf(n, row, "rename") + 2 * countOf(n, row, "mkdir") + countOf(n, row, "opendir") + \
    countOf(n, row, "readdir") + countOf(n, row, "releasedir")
  if (place ~ /-serial$/) serial += countOf(n, row, "lookup-in-root") - countOf(n, row, "mkdir")
  return roundTrip[n, place] / 1e6 * (serial + (countOf(n, row, "answered") - serial) / inFlight)
}

function shareTables(out,    noJournal, toBound, noJournalToBound, journal, s, n, places, p, placeCount, place, modes, m, mode, b, cli, rows, r, rowCount, row, kinds, k, shown, other) {
  for (s = 1; s <= sizeCount; s++) {
    n = sizes[s]
    placeCount = split(substr(sharesOf[n], 2), places, " ")
    if (placeCount == 0) continue
    print "" > out
    printf "On the share (%d files in %d folders): wall time, medians; the bound counts %d requests in flight for all but the renames with their targets' lookups, the new folders and the listing (and, where lookups in one directory go one at a time, the lookups in the sorted directory).\n\n", n, artists[n], inFlight > out
    print "| delay | round trip | mode | floor | ordalo-cli | --no-journal | --jobs 1 | bound | ordalo-cli / bound | --no-journal / bound | journal |" > out
    print "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|" > out
    split("artist filename", modes, " ")
    for (p = 1; p <= placeCount; p++) {
      place = places[p]
      for (m = 1; m <= 2; m++) {
        mode = modes[m]
        if (!((n, "cli-" mode place) in mid)) continue
        b = bound(n, place, mode)
        cli = mid[n, "cli-" mode place]
        noJournal = "cli-" mode "-nojournal" place
        toBound = (b > 0) ? sprintf("%.2f ×", cli / b) : ""
        noJournalToBound = ((n, noJournal) in mid && b > 0) ? sprintf("%.2f ×", mid[n, noJournal] / b) : ""
        journal = ((n, noJournal) in mid) ? sprintf("%.2f ×", pairedRatio(seconds, n, "cli-" mode place, noJournal)) : ""
        printf "| %s | %.0f µs | %s | %s | %.2f s | %s | %s | %s | %s | %s | %s |\n", substr(place, 8), roundTrip[n, place], mode,
          seconds_or_dash(n, "floor-" mode place), cli, seconds_or_dash(n, noJournal),
          seconds_or_dash(n, "cli-" mode "-j1" place), (b > 0) ? sprintf("%.2f s", b) : "–", toBound, noJournalToBound,
          journal > out
      }
    }
    print "" > out
    printf "Requests per file on the share (%d files; medians of the runs, as bench_latency_fs counted them):\n\n", n > out
    split("lookup getattr open read flush release mkdir rename", kinds, " ")
    print "| program | lookup | getattr | open | read | flush | release | mkdir | rename | listing | other | all | refused renames |" > out
    print "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|" > out
    rowCount = split(substr(sharedRows[n], 2), rows, " ")
    for (r = 1; r <= rowCount; r++) {
      row = rows[r]
      printf "| %s", row > out
      shown = 0
      for (k = 1; k <= 8; k++) { printf " | %.2f", countOf(n, row, kinds[k]) / n > out; shown += countOf(n, row, kinds[k]) }
      other = countOf(n, row, "opendir") + countOf(n, row, "readdir") + countOf(n, row, "releasedir")
      printf " | %.3f | %.3f | %.2f | %d |\n", other / n, (countOf(n, row, "answered") - shown - other) / n,
        countOf(n, row, "answered") / n, countOf(n, row, "rename-refused") > out
    }
  }
}

function seconds_or_dash(n, row) { return ((n, row) in mid) ? sprintf("%.2f s", mid[n, row]) : "–" }

# Wall time against N, one line per program.
function plot(    width, height, left, bottom, maxN, maxT, s, l, n, x, y, points, colours, label, count, labels, i) {
  width = 640; height = 400; left = 70; bottom = 50
  maxN = 0; maxT = 0
  for (s = 1; s <= sizeCount; s++) {
    n = sizes[s]; if (n + 0 > maxN) maxN = n + 0
    count = split(substr(labelsOf[n], 2), labels, " ")
    for (l = 1; l <= count; l++) { allLabels[labels[l]] = 1; if (mid[n, labels[l]] + 0 > maxT) maxT = mid[n, labels[l]] + 0 }
  }
  if (maxN == 0 || maxT == 0) return
  maxT = maxT * 1.1
  split("#1f77b4 #d62728 #2ca02c #ff7f0e #9467bd #8c564b #e377c2 #7f7f7f #bcbd22 #17becf", colours, " ")
  printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" font-family=\"sans-serif\" font-size=\"12\">\n", width, height > svg
  printf "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n" > svg
  printf "<text x=\"%d\" y=\"20\" font-size=\"14\">Wall time against the number of files (median)</text>\n", left > svg
  # Axes with five ticks each.
  printf "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", left, height - bottom, width - 160, height - bottom > svg
  printf "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", left, height - bottom, left, 35 > svg
  for (i = 0; i <= 5; i++) {
    x = left + i / 5 * (width - 160 - left); y = height - bottom - i / 5 * (height - bottom - 35)
    printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n", x, height - bottom + 16, maxN * i / 5 > svg
    printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%.2f s</text>\n", left - 6, y + 4, maxT * i / 5 > svg
    printf "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, y, width - 160, y > svg
  }
  printf "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">files in the directory</text>\n", (left + width - 160) / 2, height - 12 > svg
  i = 0
  for (label in allLabels) order[++i] = label
  count = i
  for (i = 2; i <= count; i++) for (l = i; l > 1 && order[l - 1] > order[l]; l--) { tmp = order[l]; order[l] = order[l - 1]; order[l - 1] = tmp }
  for (i = 1; i <= count; i++) {
    label = order[i]; points = ""
    for (s = 1; s <= sizeCount; s++) {
      n = sizes[s]
      if (!((n, label) in mid)) continue
      x = left + n / maxN * (width - 160 - left); y = height - bottom - mid[n, label] / maxT * (height - bottom - 35)
      points = points sprintf("%.1f,%.1f ", x, y)
      printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>\n", x, y, colours[(i - 1) % 10 + 1] > svg
    }
    printf "<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n", points, colours[(i - 1) % 10 + 1] > svg
    printf "<text x=\"%d\" y=\"%d\" fill=\"%s\">%s</text>\n", width - 150, 50 + 18 * i, colours[(i - 1) % 10 + 1], label > svg
  }
  print "</svg>" > svg
  close(svg)
}
