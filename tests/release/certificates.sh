# SPDX-License-Identifier: MIT
# Throwaway certificates for the release's tests, made with openssl in a folder of the test's own.
# Sourced; needs openssl.

# authority DIR NAME CN: a certificate authority named CN, in DIR/NAME.crt and DIR/NAME.key, valid
# for two days.
authority() {
  local dir=$1 name=$2
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$3" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$dir/$name.key" -out "$dir/$name.crt" 2>/dev/null
  mkdir -p "$dir/$name.issued"
  : >"$dir/$name.index"
  # openssl ca, unlike openssl x509 -req, sets both dates of what it issues.
  printf '%s\n' '[ca]' 'default_ca = issuer' '[issuer]' "database = $dir/$name.index" \
    "new_certs_dir = $dir/$name.issued" "certificate = $dir/$name.crt" \
    "private_key = $dir/$name.key" 'rand_serial = yes' 'default_md = sha256' 'policy = names' \
    'unique_subject = no' 'email_in_dn = no' '[names]' 'commonName = supplied' >"$dir/$name.cnf"
}

# issue DIR AUTHORITY NAME CN FROM UNTIL EXTENSION...: a certificate for CN and its key in
# DIR/NAME.crt and DIR/NAME.key, from AUTHORITY, valid from FROM until UNTIL (as date -d reads
# them: "-1 hour", "+2 days"), with the given extensions (openssl's config lines).
issue() {
  local dir=$1 issuer=$2 name=$3 cn=$4 from until
  from=$(date -u -d "$5" +%Y%m%d%H%M%SZ) until=$(date -u -d "$6" +%Y%m%d%H%M%SZ)
  shift 6
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$cn" -keyout "$dir/$name.key" \
    -out "$dir/$name.csr" 2>/dev/null
  printf '%s\n' "$@" >"$dir/$name.ext"
  openssl ca -batch -notext -config "$dir/$issuer.cnf" -startdate "$from" -enddate "$until" \
    -extfile "$dir/$name.ext" -in "$dir/$name.csr" -out "$dir/$name.crt" >"$dir/$name.log" 2>&1 \
    || { cat "$dir/$name.log" >&2; return 1; }
}

readonly code_signing=(basicConstraints=CA:FALSE keyUsage=critical,digitalSignature
  extendedKeyUsage=codeSigning)

# timestamp_authority DIR: a timestamp authority's certificate (DIR/tsa.crt, from DIR/tsa-ca.crt)
# and DIR/tsa.cnf, the configuration openssl ts -reply answers with.
timestamp_authority() {
  local dir=$1
  authority "$dir" tsa-ca "Qorvane Test Timestamp CA"
  issue "$dir" tsa-ca tsa "Qorvane Test Timestamp Authority" "-1 hour" "+2 days" basicConstraints=CA:FALSE \
    keyUsage=critical,digitalSignature,nonRepudiation extendedKeyUsage=critical,timeStamping
  printf '%s\n' '[tsa]' 'default_tsa = authority' '[authority]' "serial = $dir/tsa.serial" \
    "signer_cert = $dir/tsa.crt" "signer_key = $dir/tsa.key" "certs = $dir/tsa-ca.crt" \
    'signer_digest = sha256' 'default_policy = 1.2.3.4.1' \
    'digests = sha1, sha256, sha384, sha512' 'accuracy = secs:1' 'ess_cert_id_alg = sha256' \
    >"$dir/tsa.cnf"
  echo 01 >"$dir/tsa.serial"
}
