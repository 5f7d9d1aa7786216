// The diagnostics indicator pages' reference images.
