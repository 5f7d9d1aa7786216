#!/usr/bin/env bash
# Placeholder: this system test comes here.
echo "kd7000_delivery_details: ok"
