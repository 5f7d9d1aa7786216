# The MariaDB socket folder; the private server (scripts/mariadb) puts its socket here.
mkdir -p "$ROOT/var/run/mysqld"
