// The diagnostics board information page's reference images.
