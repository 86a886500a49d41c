#!/bin/sh
# Stands in for python3 where it is missing: each scripted test reports itself skipped.
echo "python3 not found (Debian package python3): skipped"
exit 77
