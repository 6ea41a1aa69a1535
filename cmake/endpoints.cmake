# Maker endpoints and ports, chosen at build time by ORV_FLAVOUR:
#   loopback   every endpoint on 127.0.0.1 at the ports the test harness and
#              the endpoint simulator use (tests and the demo)
#   production the maker's hosts; the names below sit under the reserved
#              ".example" domain until the real ones are given
# Public keys are configured next to these values by the signing set-up.

set(ORV_FLAVOUR "loopback" CACHE STRING "Endpoint flavour: loopback or production")
set_property(CACHE ORV_FLAVOUR PROPERTY STRINGS loopback production)

if(ORV_FLAVOUR STREQUAL "loopback")
  set(ORV_LOOPBACK_HTTP_PORT  18080)
  set(ORV_LOOPBACK_HTTPS_PORT 18443)
  set(ORV_LOOPBACK_PROXY_PORT 18128)
  set(_http  "127.0.0.1:${ORV_LOOPBACK_HTTP_PORT}")
  set(_https "127.0.0.1:${ORV_LOOPBACK_HTTPS_PORT}")
  # Client package (HTTPS) and configuration cabinet (HTTPS).
  set(ORV_DOWNLOAD_HOST   "${_https}")
  set(ORV_PACKAGE_HOST    "${_https}")
  # Consumer downloads (plain HTTP): compatible build, damaged-file repair.
  set(ORV_CONSUMER_HOST   "${_http}")
  # Allow-listed hosts of plain-HTTP download addresses.
  set(ORV_ALLOWED_HOST_1  "${_http}")
  set(ORV_ALLOWED_HOST_2  "${_https}")
  set(ORV_STAT_HOST       "127.0.0.1")
  set(ORV_STAT_PORT       ${ORV_LOOPBACK_HTTP_PORT})
  set(ORV_CLOUD_API_HOST  "${_https}")
  set(ORV_HOME_URL        "http://${_http}/")
  set(ORV_PORTAL_URL      "http://${_http}/portal/")
  set(ORV_HELP_URL        "http://${_http}/help/")
  set(ORV_FIRSTAID_HOST   "${_http}")
elseif(ORV_FLAVOUR STREQUAL "production")
  set(ORV_DOWNLOAD_HOST   "dl.orv-ent.example")
  set(ORV_PACKAGE_HOST    "pkg.orv-ent.example")
  set(ORV_CONSUMER_HOST   "down.orv.example")
  set(ORV_ALLOWED_HOST_1  "${ORV_CONSUMER_HOST}")
  set(ORV_ALLOWED_HOST_2  "${ORV_PACKAGE_HOST}")
  set(ORV_STAT_HOST       "stat.orv.example")
  set(ORV_STAT_PORT       80)
  set(ORV_CLOUD_API_HOST  "api.orv-ent.example")
  set(ORV_HOME_URL        "http://www.orv.example/")
  set(ORV_PORTAL_URL      "https://www.orv-ent.example/")
  set(ORV_HELP_URL        "http://bbs.orv.example/help/")
  set(ORV_FIRSTAID_HOST   "dl.orv.example")
else()
  message(FATAL_ERROR "ORV_FLAVOUR must be loopback or production, not '${ORV_FLAVOUR}'")
endif()

# Addresses of the string table.
set(ORV_PACKAGE_URL       "https://${ORV_DOWNLOAD_HOST}/safe_online/setup.exe")
set(ORV_BETA_PACKAGE_URL  "${ORV_PACKAGE_URL}")
set(ORV_CONFIG_CAB_URL    "https://${ORV_PACKAGE_HOST}/Orvsafe_ent/setup.cab")
set(ORV_COMPATIBLE_URL    "http://${ORV_CONSUMER_HOST}/safesetup_2000.exe")

# Public keys compiled into the installer, and the trailer key that signs the
# built executable and its carried components. Each folder holds
#   trailer-4096.pem, descriptor-key0.pem, descriptor-key1.pem,
#   legacy-key0.pem .. legacy-key3.pem,
#   cloud-answer-1024.pem, cloud-request-1024.pem
# (public PEM files are enough for the keys the installer only verifies with).
if(ORV_FLAVOUR STREQUAL "loopback")
  set(ORV_PUBLIC_KEY_DIR "${CMAKE_SOURCE_DIR}/keys/development")
  set(ORV_TRAILER_SIGNING_KEY "${CMAKE_SOURCE_DIR}/keys/development/trailer-4096.pem")
else()
  set(ORV_PRODUCTION_KEY_DIR "" CACHE PATH "Folder with the maker's public keys")
  set(ORV_PRODUCTION_SIGNING_KEY "" CACHE FILEPATH "The maker's trailer signing key (optional)")
  if(NOT ORV_PRODUCTION_KEY_DIR OR NOT EXISTS "${ORV_PRODUCTION_KEY_DIR}/trailer-4096.pem")
    message(FATAL_ERROR "The production flavour needs the maker's public keys: "
      "set ORV_PRODUCTION_KEY_DIR to their folder (the development keys are never "
      "built into a production installer).")
  endif()
  set(ORV_PUBLIC_KEY_DIR "${ORV_PRODUCTION_KEY_DIR}")
  set(ORV_TRAILER_SIGNING_KEY "${ORV_PRODUCTION_SIGNING_KEY}")
endif()
