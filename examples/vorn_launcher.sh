# vorn_launcher: the Windows launcher of the GUI, run under wine (without a display) from a small
# install tree whose bundled Java runtime is the stand-in of the launcher's test: it records the command
# line it was started with and its current directory (the user's profile, since the launcher was started
# in the install directory). Skipped where wine or the Windows build (scripts/windows-launcher.sh) is
# missing. wine's own start-up lines go to build-win/wineprefix.log.
echo
echo "== vorn_launcher (under wine)"
win="${VORN_WIN_BUILD:-$here/../build-win}"
if command -v wine >/dev/null 2>&1 && [ -f "$win/vorn_launcher.exe" ] && [ -f "$win/javaw.exe" ]; then
  (
    mkdir -p Vorn/jre/bin Vorn/share/vorn && cd Vorn
    cp "$win/vorn_launcher.exe" .
    cp "$win/javaw.exe" jre/bin/
    wine_env=(env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$win/wineprefix" WINEARCH=win64 WINEDEBUG=-all
      WINEDLLOVERRIDES='mscoree,mshtml=')
    # wine makes (or brings up to date) its prefix at its first start and says so on the console, with
    # lines that are its own, not the launcher's: that start is made apart, its lines kept in a log beside
    # the prefix. On a prefix that is ready it takes a fraction of a second and writes nothing.
    "${wine_env[@]}" wine wineboot --init </dev/null >>"$win/wineprefix.log" 2>&1 || true
    code=0
    "${wine_env[@]}" wine ./vorn_launcher.exe --theme dark "My Data" </dev/null || code=$?
    echo "-- exit code $code"
    for _ in $(seq 1 100); do [ -f jre/bin/javaw.record ] && break; sleep 0.1; done
    echo "-- the Java runtime was started with, and in:"
    python3 -c 'import sys; sys.stdout.write(open("jre/bin/javaw.record", "rb").read().decode("utf-16-le"))' \
      | head -2
  )
else
  echo "(skipped: no wine, or no Windows build in $win)"
fi
