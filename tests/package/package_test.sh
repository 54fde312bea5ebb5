#!/usr/bin/env bash
# The Debian package as a shop's PC gets it: built from this build, its control fields and
# dependencies, its files and their modes, lintian, the packaged program started, the
# kiosk unit verified.  package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d /tmp/pos-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$build_dir" && cpack -G DEB -B "$work/cpack" >/dev/null)
deb=$(ls "$work"/cpack/pos-terminal_*_amd64.deb)
[ "$(basename "$deb")" = pos-terminal_1.0.0_amd64.deb ] || fail "package file named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pos-terminal ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
# Found from the binary by dpkg-shlibdeps, with versions; the rest named by the package.
for library in libc6 libstdc++6 libqt6widgets6 libqt6printsupport6 libpq5 libsqlcipher0 libfmt9 libssl3; do
  [[ ", $depends," == *", $library ("* || ", $depends," == *", $library,"* ]] || fail "Depends lacks $library: $depends"
done
grep -q "libqt6widgets6 (>= " <<<"$depends" || fail "the libraries' versions were not found from the binary"
for named in adduser postgresql-client qt6-qpa-plugins fonts-wqy-microhei; do
  grep -q "$named" <<<"$depends" || fail "Depends lacks $named"
done

dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' > "$work/contents"
expect_file() {  # mode owner path
  grep -qxF -- "$1 $2 $3" "$work/contents" || fail "no $3 with mode $1 owned by $2: $(grep -F -- " $3" "$work/contents" || echo missing)"
}
expect_file -rwxr-xr-x root/root ./usr/bin/pos
expect_file -rwxr-xr-x root/root ./usr/bin/pos-backoffice
expect_file -rwxr-xr-x root/root ./usr/lib/pos-terminal/pos-kiosk-session
expect_file -rw-r--r-- root/root ./lib/systemd/system/pos-kiosk.service
for sql in server/registry.sql server/accountset.sql demo/registry_data.sql demo/accountset_data.sql; do
  expect_file -rw-r--r-- root/root "./usr/share/pos-terminal/sql/$sql"
done
for doc in install.md copyright changelog.gz; do
  expect_file -rw-r--r-- root/root "./usr/share/doc/pos-terminal/$doc"
done
expect_file -rw-r--r-- root/root ./usr/share/man/man1/pos.1.gz
expect_file -rw-r--r-- root/root ./usr/share/man/man1/pos-backoffice.1.gz
# The terminal directory is the system user's, made by the maintainer script, not shipped.
if grep -q "var/lib/pos-terminal" "$work/contents"; then fail "the package ships the terminal directory"; fi

dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
done
grep -q "adduser --system --group --home /var/lib/pos-terminal\|adduser --system --group --home \"\$home\"" "$work/control/postinst" \
  || fail "postinst does not make the system user pos"
grep -q "install -d -o pos -g pos -m 0700" "$work/control/postinst" || fail "postinst does not make the 0700 directory"
grep -q "dialout lp" "$work/control/postinst" || fail "postinst does not put pos in dialout and lp"

# lintian: no error, no warning and no hardening left out (the info tags left are in the
# README).
lintian -I --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
echo "lintian:"; sed 's/^/  /' "$work/lintian"
if grep -E "^(E|W): " "$work/lintian"; then fail "lintian reports errors or warnings"; fi
if grep -E "^I: .* hardening-" "$work/lintian"; then fail "the program is built without a hardening Debian's are built with"; fi

# The packaged program runs from where the package puts it, without a display.
dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/pos" --version)
[ "$version" = "pos 1.0.0" ] || fail "pos --version printed: $version"
"$work/root/usr/bin/pos" --help | grep -q "/var/lib/pos-terminal" || fail "pos --help does not name the terminal directory"
"$work/root/usr/bin/pos-backoffice" --help | grep -q "^Usage: pos-backoffice" || fail "pos-backoffice --help"
[ -f "$work/root/usr/share/pos-terminal/sql/server/registry.sql" ] || fail "no registry SQL"

# The unit as systemd reads it, its program where the package puts it.
unit_dir="$work/unit"
mkdir -p "$unit_dir"
sed "s|ExecStart=/usr/lib/pos-terminal/pos-kiosk-session|ExecStart=$work/root/usr/lib/pos-terminal/pos-kiosk-session|" \
  "$work/root/lib/systemd/system/pos-kiosk.service" > "$unit_dir/pos-kiosk.service"
if ! systemd-analyze verify --man=no "$unit_dir/pos-kiosk.service" > "$work/verify" 2>&1; then
  fail "systemd-analyze verify: $(cat "$work/verify")"
fi
if [ -s "$work/verify" ]; then fail "systemd-analyze verify warned: $(cat "$work/verify")"; fi
grep -q "^Restart=on-failure" "$unit_dir/pos-kiosk.service" || fail "the unit does not start the register again"
grep -q "^User=pos" "$unit_dir/pos-kiosk.service" || fail "the unit does not run as pos"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "package checked: $(basename "$deb")"
