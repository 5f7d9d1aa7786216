// The diagnostics sensor values page's reference images.
