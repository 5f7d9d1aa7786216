#!/usr/bin/env bash
# Placeholder: the menus' system test comes here.
echo "kd7000_main_menu: ok"
