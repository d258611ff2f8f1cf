# The pacing model's time (platform/desktop/pacing.cpp) for a volgauge-sim
# --timeline: the drawing calls costed as a desktop window costs them, so that
# a benchmark can set what it measures beside what the model itself draws in.
#   awk -v width=W [-v region=X,Y,W,H] -f pacing_model.awk TIMELINE
# Prints "start MS" (to the last drawing before the first key read), "fill MS"
# (the first key's press to the last click of its pass) and, with a region,
# "figures N MS" for each key N: its press to the last drawing call that
# touches the region before the next key read. Bars and straight lines are
# costed span by span as the model does; the short diagonal strokes of text are
# charged their calls only (a few µs in all).
function span(x1, x2,   first, last, merged, t) {
  if (x1 > x2) { t = x1; x1 = x2; x2 = t }
  if (x1 < 0) x1 = 0; if (x2 > width - 1) x2 = width - 1
  if (x1 > x2) return 0
  first = int(x1 / 8); last = int(x2 / 8); merged = 0
  if (x1 % 8 != 0) merged++
  if (x2 % 8 != 7 && (last != first || merged == 0)) merged++
  return ((last - first + 1 - merged) * 60 + merged * 120) / 1e6
}
function rows(y1, y2) { return (y1 > y2 ? y1 - y2 : y2 - y1) + 1 }
function touches(x1, y1, x2, y2,   t) {
  if (region == "") return 0
  if (x1 > x2) { t = x1; x1 = x2; x2 = t }
  if (y1 > y2) { t = y1; y1 = y2; y2 = t }
  return x1 < rx + rw && x2 >= rx && y1 < ry + rh && y2 >= ry
}
function drew(x1, y1, x2, y2) {
  drawn = now
  if (reads >= 1 && touches(x1, y1, x2, y2)) figures[reads] = now - pass_start[reads]
}
BEGIN { if (region != "") { split(region, r, ","); rx = r[1]; ry = r[2]; rw = r[3]; rh = r[4] } }
/^key read/ { reads++; if (reads == 1) start = drawn; if (reads == 2) fill = clicked - pass_start[1]; next }
/^key press/ { pass_start[reads] = now; next }
/^draw bar/ { now += 1.45 + rows($4, $6) * span($3, $5); drew($3, $4, $5, $6); next }
/^draw line/ {
  now += 0.015
  if ($4 == $6) now += span($3, $5)
  else if ($3 == $5) now += rows($4, $6) * span($3, $3)
  drew($3, $4, $5, $6); next }
/^draw text/ { now += 0.040; drew($3, $4, $3, $4); next }
/^sound on 680 / { clicked = now; next }
/^sound delay/ { now += $3; next }
END {
  printf "start %.1f\nfill %.1f\n", start, fill
  for (n = 1; n < reads; n++) if (n in figures) printf "figures %d %.1f\n", n, figures[n]
}
